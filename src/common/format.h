// printf-style formatting into a std::string of the whole length.
#pragma once

#include <string>

namespace kvt::common {

[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);

}  // namespace kvt::common

// printf-style formatting into a std::string.
#pragma once

#include "common/format_text.h"

namespace kvt::stnserv {

using common::Format;

}  // namespace kvt::stnserv

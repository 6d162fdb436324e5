// Console output: CP866 texts go to standard output in the user's charset.
#pragma once

#include <string_view>

namespace kvt::common {

void ConsoleWrite(std::string_view cp866);
void ConsoleFlush();

}  // namespace kvt::common

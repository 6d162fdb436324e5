// Replacing a file of the tables as a whole, so that a failed write leaves
// the old file as it was.
#pragma once

#include <string>

namespace kvt::stnprog {

// Replaces the file of DOS name `dosName` by `text` as a whole; false when
// it cannot be written (the old file then stays as it was), and the reason
// is told on standard error.
bool ReplaceFile(const std::string& dosName, const std::string& text);

}  // namespace kvt::stnprog

// Why a system call failed, as the user reads it: the usual reasons of a
// file that cannot be opened, written or replaced in Russian (CP866), any
// other the system's own text.
#pragma once

#include <string>

namespace kvt::text {

std::string ErrnoText(int error);

}  // namespace kvt::text

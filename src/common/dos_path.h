// DOS file names on Linux: relative to the working directory, a backslash is
// a separator, and a component that does not exist with its exact case is
// matched case-insensitively (users copy DOS data directories of any case).
#pragma once

#include <string>
#include <string_view>

namespace kvt::common {

// The Linux path for a DOS name (CP866 bytes). Existing components are taken
// as found on disk; a missing component keeps its name as written, so a new
// file is created in the directory found with its name as written.
std::string ResolveDosPath(std::string_view dosName);

// Existence and write-access tests on the resolved file.
bool FileExists(std::string_view dosName);
enum class WriteAccess { Writable, Missing, Denied };
WriteAccess CheckWriteAccess(std::string_view dosName);

}  // namespace kvt::common

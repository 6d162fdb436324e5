// What a name to be replaced stands for: the file at the end of its links,
// of which kind, and whether the user may replace it.
#pragma once

#include <sys/stat.h>

#include <string>

#include "common/atomic_file.h"

namespace kvt::common {

struct ReplaceTarget {
  std::string Path;  // the name with its links followed; the file need not exist
  std::string Folder;
  bool Exists = false;
  struct stat St {};
  bool Direct = false;  // a FIFO or a character device: written as it is
};

// Fills t; the failure's Stage is None when the file can be replaced (or, for
// a FIFO or a device, written).
ReplaceFailure InspectTarget(const std::string& path, ReplaceTarget& t);

// The folder part of a Linux path ("." without one).
std::string DirectoryOf(const std::string& path);

}  // namespace kvt::common

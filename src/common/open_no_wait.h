// Opening a file by its Linux path without waiting: a FIFO with no process
// at its other end (or a device waiting for a carrier) would hold a plain
// open for good. The descriptor comes back in blocking mode, with the kind
// of file it is, so that callers take only the kinds they can use.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

namespace kvt::common {

enum class FileKind { Regular, Fifo, CharDevice, Other };

struct OpenedFile {
  int Fd = -1;  // -1 when the open failed; Error then holds errno
  FileKind Kind = FileKind::Other;
  int Error = 0;
};

// open(2) with flags (O_CLOEXEC added); a file created gets mode as the
// umask leaves it.
OpenedFile OpenNoWait(const std::string& path, int flags, mode_t mode = 0666);

// A regular file as a stream, access "rb" or "rb+"; nullptr for a missing
// file or anything that is not a regular file (errno set).
std::FILE* OpenRegularFile(const std::string& path, const char* access);

}  // namespace kvt::common

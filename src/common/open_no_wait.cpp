/*
 * Opens files with O_NONBLOCK so the open itself cannot stall, then restores blocking mode and
 * classifies the file through its descriptor. OpenRegularFile builds on OpenNoWait and turns
 * regular files into streams.
 */
#include "common/open_no_wait.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kvt::common {

namespace {

FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISFIFO(mode)) return FileKind::Fifo;
  if (S_ISCHR(mode)) return FileKind::CharDevice;
  return FileKind::Other;
}

}  // namespace

OpenedFile OpenNoWait(const std::string& path, int flags, mode_t mode) {
  OpenedFile f;
  const int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) {
    f.Error = errno;
    return f;
  }
  struct stat st {};
  const int fl = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
    // errno is saved before close, which may change it; Fd is still -1, so the caller sees a
    // failed open.
    f.Error = errno;
    close(fd);
    return f;
  }
  f.Fd = fd;
  f.Kind = KindOf(st.st_mode);
  return f;
}

std::FILE* OpenRegularFile(const std::string& path, const char* access) {
  const bool update = std::strchr(access, '+') != nullptr;
  OpenedFile f = OpenNoWait(path, update ? O_RDWR : O_RDONLY);
  if (f.Fd < 0) {
    errno = f.Error;
    return nullptr;
  }
  if (f.Kind != FileKind::Regular) {
    close(f.Fd);
    // Set after close for the same reason: close could overwrite it.
    errno = EINVAL;
    return nullptr;
  }
  std::FILE* stream = fdopen(f.Fd, update ? "rb+" : "rb");
  // On success the stream owns the descriptor and fclose closes it; on failure it is still ours to
  // close.
  if (!stream) close(f.Fd);
  return stream;
}

}  // namespace kvt::common

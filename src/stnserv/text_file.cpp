#include "stnserv/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/dos_path.h"

namespace kvt::stnserv {

TextFile::~TextFile() { Close(); }

bool TextFile::Open(std::string_view dosName, bool syncEachLine) {
  Close();
  std::string path = common::ResolveDosPath(dosName);
  fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  sync_ = syncEachLine;
  return fd_ >= 0;
}

bool TextFile::WriteLine(std::string_view text) {
  if (fd_ < 0) return false;
  std::string line(text);
  line += "\r\n";
  for (std::size_t done = 0; done < line.size();) {
    ssize_t n = write(fd_, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return !sync_ || fdatasync(fd_) == 0;
}

bool TextFile::Close() {
  if (fd_ < 0) return true;
  bool ok = close(fd_) == 0;
  fd_ = -1;
  return ok;
}

}  // namespace kvt::stnserv

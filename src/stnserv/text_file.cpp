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

bool TextFile::WriteAll(const std::string& data) {
  for (std::size_t done = 0; done < data.size();) {
    ssize_t n = write(fd_, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A line that does not fit (a full disk takes part of it) is cut off again,
// so that the file ends with its last whole line.
bool TextFile::WriteLine(std::string_view text) {
  if (fd_ < 0) return false;
  std::string line(text);
  line += "\r\n";
  const off_t end = lseek(fd_, 0, SEEK_END);
  if (!WriteAll(line)) {
    if (end >= 0 && ftruncate(fd_, end) != 0) {
      // not a file that can be cut (a device): nothing more to do
    }
    return false;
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

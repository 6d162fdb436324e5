#include "stnserv/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/dos_path.h"
#include "common/open_no_wait.h"

namespace kvt::stnserv {

namespace {

// The part of a line end that the file's last line lacks: "" for an empty
// file or one that ends in a line end (the output is open for writing only,
// so it is read through a descriptor of its own).
const char* MissingLineEnd(const std::string& path) {
  const int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return "";
  const off_t size = lseek(in, 0, SEEK_END);
  char last = '\n';
  if (size > 0 && pread(in, &last, 1, size - 1) != 1) last = '\n';
  close(in);
  return last == '\n' ? "" : last == '\r' ? "\n" : "\r\n";
}

}  // namespace

TextFile::~TextFile() { Close(); }

// A pipe, a FIFO or a character device takes the lines as they come; only a
// regular file can be synced (and cut back).
bool TextFile::Open(std::string_view dosName, bool syncEachLine) {
  Close();
  path_ = common::ResolveDosPath(dosName);
  const common::OpenedFile f = common::OpenNoWait(path_, O_WRONLY | O_CREAT | O_APPEND, 0666);
  error_ = f.Error;
  if (f.Fd >= 0 && f.Kind == common::FileKind::Other) {
    close(f.Fd);
    error_ = EINVAL;
    return false;
  }
  fd_ = f.Fd;
  regular_ = f.Kind == common::FileKind::Regular;
  sync_ = syncEachLine && regular_;
  endCutLine_ = regular_ ? MissingLineEnd(path_) : "";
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

// A line that does not fit (a full disk or a size limit takes part of it) is
// cut off again, so that the file ends with its last whole line.
bool TextFile::WriteLine(std::string_view text) {
  if (fd_ < 0) return false;
  std::string line = endCutLine_ + std::string(text) + "\r\n";
  const off_t end = regular_ ? lseek(fd_, 0, SEEK_END) : -1;
  if (!WriteAll(line)) {
    if (end >= 0 && ftruncate(fd_, end) != 0) {
      // the file cannot be cut: nothing more to do
    }
    return false;
  }
  endCutLine_ = "";
  return !sync_ || fdatasync(fd_) == 0;
}

// Read backwards a block at a time: only the first line of what was read
// may be incomplete, until the start of the file is reached.
std::string TextFile::LastLineWhere(const std::function<bool(const std::string&)>& wanted) const {
  constexpr off_t kBlock = 4096;
  if (fd_ < 0 || !regular_) return {};
  const int in = open(path_.c_str(), O_RDONLY | O_CLOEXEC);  // the output is open for writing only
  if (in < 0) return {};
  off_t pos = lseek(in, 0, SEEK_END);
  std::string text;  // the file from pos to its end
  bool last = true;  // the piece after the last line end: empty, or a cut line
  std::string found;
  while (pos > 0 && found.empty()) {
    const off_t from = pos > kBlock ? pos - kBlock : 0;
    std::string block(static_cast<std::size_t>(pos - from), '\0');
    if (pread(in, block.data(), block.size(), from) != static_cast<ssize_t>(block.size())) break;
    text = block + text;
    pos = from;
    for (std::size_t end = text.size();;) {
      const std::size_t start = end >= 2 ? text.rfind("\r\n", end - 2) : std::string::npos;
      const bool complete = start != std::string::npos || pos == 0;
      if (!complete) break;
      const std::size_t begin = start == std::string::npos ? 0 : start + 2;
      const std::string line = text.substr(begin, end - begin);
      if (!last && wanted(line)) {
        found = line;
        break;
      }
      last = false;
      text.resize(start == std::string::npos ? 0 : start);
      end = text.size();
      if (start == std::string::npos) break;
    }
  }
  close(in);
  return found;
}

bool TextFile::Close() {
  if (fd_ < 0) return true;
  bool ok = close(fd_) == 0;
  fd_ = -1;
  return ok;
}

}  // namespace kvt::stnserv

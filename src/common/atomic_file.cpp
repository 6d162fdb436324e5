#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "common/temp_files.h"

namespace kvt::common {

namespace {

std::string DirectoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {}

AtomicFile::~AtomicFile() { Abandon(); }

bool AtomicFile::Open() {
  // A directory of that name could never be replaced: the file cannot be opened.
  struct stat target {};
  if (stat(path_.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) return false;
  std::string templ = path_ + ".XXXXXX";
  std::vector<char> name(templ.begin(), templ.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return false;
  // Keep the old file's permissions, or the usual ones for a new file.
  struct stat st {};
  mode_t mode = 0666 & ~[] {
    mode_t m = umask(0);
    umask(m);
    return m;
  }();
  if (stat(path_.c_str(), &st) == 0) mode = st.st_mode & 07777;
  fchmod(fd, mode);
  stream_ = fdopen(fd, "wb");
  if (!stream_) {
    close(fd);
    unlink(name.data());
    return false;
  }
  tempPath_ = name.data();
  RegisterTempFile(tempPath_.c_str());
  return true;
}

bool AtomicFile::Write(const char* data, std::size_t size) {
  return stream_ && std::fwrite(data, 1, size, stream_) == size;
}

bool AtomicFile::Commit() {
  if (!stream_) return false;
  bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_) && fsync(fileno(stream_)) == 0;
  ok = (std::fclose(stream_) == 0) && ok;
  stream_ = nullptr;
  if (ok) ok = std::rename(tempPath_.c_str(), path_.c_str()) == 0;
  if (!ok) unlink(tempPath_.c_str());
  ForgetTempFile(tempPath_.c_str());
  tempPath_.clear();
  if (!ok) return false;
  int dir = open(DirectoryOf(path_).c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

void AtomicFile::Abandon() {
  if (stream_) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!tempPath_.empty()) {
    unlink(tempPath_.c_str());
    ForgetTempFile(tempPath_.c_str());
    tempPath_.clear();
  }
}

}  // namespace kvt::common

// Replacing a file as a whole: the new contents go to a temporary file in the
// same directory, are flushed to disk and renamed over the old file, so a crash
// or a full disk never leaves half a file where a good one was.
#pragma once

#include <cstdio>
#include <string>

namespace kvt::common {

class AtomicFile {
 public:
  // path is a Linux path (already resolved).
  explicit AtomicFile(std::string path);
  ~AtomicFile();  // an uncommitted file is removed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool Open();  // creates the temporary file; false also when path is a directory
  std::FILE* Stream() { return stream_; }
  bool Write(const char* data, std::size_t size);
  bool Commit();  // flush, fsync, rename, fsync the directory
  void Abandon();

 private:
  std::string path_;
  std::string tempPath_;
  std::FILE* stream_ = nullptr;
};

}  // namespace kvt::common

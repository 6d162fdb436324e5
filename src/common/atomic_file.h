// Replacing a file as a whole, the way every writer of the suite does it.
//
// The new contents go to a temporary file beside the file they replace, are
// flushed to disk and renamed over it, so a crash, a full disk or a size limit
// never leaves half a file where a good one was. On the way:
// - a symbolic link is followed and the file it points at is replaced (the
//   link stays a link);
// - a file the user may not write is refused, not replaced, and so is one in
//   a folder the user may not write;
// - a replaced file keeps its mode (and its owner and group where the user may
//   give them); a new file gets 0666 less the umask;
// - a FIFO or a character device is written as it is (a FIFO without a reader
//   is refused); anything else that is not a regular file is refused;
// - the temporary file has no name until it is complete where the file system
//   allows it, and a named one (NAME.XXXXXX.tmp) is locked by its writer:
//   temporaries left by a writer that is gone (a SIGKILL) are removed by the
//   next writer of that file.
// Every failure keeps its errno and where it happened, for the reason the
// caller tells the user.
//
// The no-replace mode makes a new file the same way and never puts it over
// one that exists (an existing name is refused at the start, and a file that
// appeared meanwhile is left alone at the end); its temporary has a name from
// the start, so that another writer (the database library) may open it.
#pragma once

#include <cstdio>
#include <string>

namespace kvt::common {

// Where a replacement failed.
enum class ReplaceStage {
  None,
  File,    // the file (or the link to it) itself
  Folder,  // the folder the file is in
  Write,   // writing, flushing or renaming the new contents
};

struct ReplaceFailure {
  ReplaceStage Stage = ReplaceStage::None;
  int Error = 0;       // errno
  std::string Folder;  // the folder of the file the name stands for
};

// Why a replacement failed, in CP866 for the user ("нет папки baza").
std::string DescribeReplaceFailure(const ReplaceFailure& f);

// Whether the file of that Linux path could be replaced now, without touching
// it: Stage None when it could.
ReplaceFailure CheckReplaceable(const std::string& path);

enum class AtomicMode { Replace, NoReplace };

class AtomicFile {
 public:
  // path is a Linux path (already resolved).
  explicit AtomicFile(std::string path, AtomicMode mode = AtomicMode::Replace);
  ~AtomicFile();  // an uncommitted file is removed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool Open();  // false when the file cannot be replaced (Failure says why)
  std::FILE* Stream() { return stream_; }
  // The temporary's name while it has one (always in the no-replace mode).
  const std::string& TemporaryPath() const { return tempPath_; }
  bool Write(const char* data, std::size_t size);
  bool Commit();  // flush, fsync, rename, fsync the directory
  void Abandon();

  const ReplaceFailure& Failure() const { return failure_; }
  std::string Reason() const { return DescribeReplaceFailure(failure_); }

 private:
  bool Fail(ReplaceStage stage, int error);
  bool OpenTemporary();
  bool OpenDirect();
  bool NameTemporary();
  bool PutInPlace();

  std::string path_;
  AtomicMode mode_;
  std::string target_;    // the file the path stands for, links followed
  std::string tempPath_;  // the temporary's name once it has one
  std::FILE* stream_ = nullptr;
  bool direct_ = false;  // a FIFO or a device, written as it is
  ReplaceFailure failure_;
};

// Replaces the file of DOS name `dosName` by `text` as a whole; false when
// it cannot be written (the old file then stays as it was), and the reason
// is told on standard error (and put into `reason` when given).
bool ReplaceFile(const std::string& dosName, const std::string& text, std::string* reason = nullptr);

}  // namespace kvt::common

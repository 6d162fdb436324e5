// The output of a download is held for the whole run, so that two downloads
// into one file (from two exchanges, or two runs from cron) never write at the
// same time. The hold is a write lock of the kind fcntl() takes (an open file
// description lock over the whole file): other runs of the suite wait for it,
// and a program that reads the file sees it with fcntl(F_GETLK) or waits for
// it by taking a read lock; /proc/locks and lslocks list it. Only a regular
// file is held: a pipe, a FIFO or a device takes the lines as they come and
// is not opened here (a FIFO opened for reading and writing would stand in
// for the reader it may lack).
#pragma once

#include <string>

namespace kvt::calls {

// Seconds a download waits for an output held by another run before it gives
// up (KVT_LOCK_WAIT changes it; 0 does not wait).
inline constexpr int kDefaultLockWaitSeconds = 120;

class OutputLock {
 public:
  enum class Result { Held, NotRegular, CannotOpen, Busy, Interrupted };
  // A download writes and holds its output alone; a reader shares the file
  // with other readers and keeps downloads out while it reads.
  enum class Kind { Write, Read };

  OutputLock() = default;
  ~OutputLock() { Release(); }
  OutputLock(const OutputLock&) = delete;
  OutputLock& operator=(const OutputLock&) = delete;

  // Opens the file at path (creating it when create is set) and takes the
  // lock, trying again until waitMs have passed or stop() says to give up.
  // A path that is there and no regular file is left unopened (NotRegular).
  // After CannotOpen, Errno() is the system's reason. A read lock opens the
  // file for reading only; Fd() then reads it.
  Result Take(const std::string& path, bool create, int waitMs, bool (*stop)(), Kind kind = Kind::Write);
  int Errno() const { return errno_; }
  int Fd() const { return fd_; }
  void Release();

 private:
  bool TryLock(Kind kind);

  int fd_ = -1;
  int errno_ = 0;
};

// The wait from KVT_LOCK_WAIT (seconds), else the default; in milliseconds.
int LockWaitMs();

}  // namespace kvt::calls

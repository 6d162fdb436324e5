// The lock file that terminal programs on Linux take for a serial device
// (UUCP style): LCK..<name> in the system's lock folder, holding the owner's
// PID as ten ASCII characters and a line end. A lock whose process is gone is
// stale and removed. Taking it keeps this suite and a terminal program from
// talking on one line at once.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace kvt::link {

// The folder of the lock files: KVT_LOCK_DIR when set and not empty, else
// /run/lock, else /var/lock (the first that exists).
std::string LockFolder();

// The lock file's name for a device: the device after its symbolic links,
// its path below /dev with '/' as '_' ("/dev/pts/3" -> "LCK..pts_3").
std::string LockFileName(const std::string& device);

// "процесс 1234 (minicom)" (CP866): the PID and, when /proc tells, the
// process's name.
std::string DescribeProcess(pid_t pid);

// The PID a lock file's content names, 0 when none: four bytes are the
// binary PID of older programs when they hold a possible process number
// (four characters of text never do: their last is a digit or a line end);
// anything else is text, digits with blanks before and a line end after.
pid_t LockFilePid(std::string_view content);

// A process other than this one that has the device open, found through
// /proc; 0 when none is found.
pid_t FindDeviceHolder(const std::string& device);

class UucpLock {
 public:
  UucpLock() = default;
  ~UucpLock() { Release(); }
  UucpLock(const UucpLock&) = delete;
  UucpLock& operator=(const UucpLock&) = delete;

  enum class Result { Taken, Held, NoFolder };

  // Takes the lock of the device, removing a stale one first. Held: a live
  // process holds it (holder() tells which). NoFolder: the folder is missing
  // or not writable, so no lock can be taken (a live holder's lock is still
  // honoured).
  Result Take(const std::string& device);
  pid_t Holder() const { return holder_; }

  // Removes the lock file when it is still this process's (idempotent).
  void Release();

  // The lock file this object made and removes again, empty when none (also
  // when the lock was this process's already).
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  pid_t holder_ = 0;
};

}  // namespace kvt::link

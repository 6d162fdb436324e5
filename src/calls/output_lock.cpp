/*
 * Holds a file through a lock on its open descriptor. Take() drops an earlier hold, opens the path
 * and polls TryLock() until it succeeds, fails, is stopped or runs out of time. On an outcome
 * other than Held the descriptor is closed again, so after Take() an open fd_ means the lock is
 * held.
 */
#include "calls/output_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "clock/clock.h"
#include "common/open_no_wait.h"

namespace kvt::calls {

namespace {

constexpr int kRetryMs = 100;
constexpr int kMaxWaitSeconds = 24 * 3600;

}  // namespace

bool OutputLock::TryLock(Kind kind) {
  // Zeroing matters: open file description locks require l_pid to be 0.
  struct flock fl {};
  fl.l_type = kind == Kind::Read ? F_RDLCK : F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;  // the whole file, however long it grows
  return fcntl(fd_, F_OFD_SETLK, &fl) == 0;
}

OutputLock::Result OutputLock::Take(const std::string& path, bool create, int waitMs, bool (*stop)(), Kind kind) {
  Release();
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Result::NotRegular;
  const common::OpenedFile f =
      common::OpenNoWait(path, (kind == Kind::Read ? O_RDONLY : O_RDWR) | (create ? O_CREAT : 0));
  if (f.Fd < 0) {
    errno_ = f.Error;
    return Result::CannotOpen;
  }
  fd_ = f.Fd;
  if (f.Kind != common::FileKind::Regular) {  // put there since the look
    Release();
    return Result::NotRegular;
  }
  const int64_t deadline = clock::NowMs() + waitMs;
  for (;;) {
    // The first try comes before the deadline check, so a waitMs of 0 still gets one attempt.
    if (TryLock(kind)) return Result::Held;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) {
      // Saved before Release(), because close() may change errno.
      errno_ = errno;
      Release();
      return Result::CannotOpen;
    }
    if (stop && stop()) break;
    const int64_t left = deadline - clock::NowMs();
    if (left <= 0) {
      Release();
      return Result::Busy;
    }
    // The last sleep is cut to the time left: a 250 ms wait sleeps 100, 100 and about 50.
    clock::SleepMs(left < kRetryMs ? left : kRetryMs);
  }
  Release();
  return Result::Interrupted;
}

void OutputLock::Release() {
  if (fd_ >= 0) close(fd_);  // closing the descriptor gives the lock back
  fd_ = -1;
}

int LockWaitMs() {
  const char* text = std::getenv("KVT_LOCK_WAIT");
  if (!text || !*text) return kDefaultLockWaitSeconds * 1000;
  char* end = nullptr;
  const long seconds = std::strtol(text, &end, 10);
  if (*end != '\0' || seconds < 0) return kDefaultLockWaitSeconds * 1000;
  // Capping before the cast keeps the product at 86,400,000 or less, which fits an int.
  return static_cast<int>(seconds < kMaxWaitSeconds ? seconds : kMaxWaitSeconds) * 1000;
}

}  // namespace kvt::calls

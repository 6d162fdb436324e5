// The UUCP-style lock file of a serial device, in a lock folder of the test's
// own (KVT_LOCK_DIR): live holders are honoured and named, stale locks taken.
#include "link/uucp_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "link/termios_port.h"
#include "support/files.h"
#include "text/cp866.h"

namespace kvt::link {
namespace {

// A lock folder for the test, and a pseudo-terminal as the device.
struct LockRig {
  LockRig() {
    char tmpl[] = "/tmp/kvt-lock-XXXXXX";
    folder = mkdtemp(tmpl);
    setenv("KVT_LOCK_DIR", folder.c_str(), 1);
    master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    device = ptsname(master);
    lockFile = folder + "/" + LockFileName(device);
  }
  ~LockRig() {
    unsetenv("KVT_LOCK_DIR");
    close(master);
    std::filesystem::remove_all(folder);
  }
  void Put(const std::string& content) const {
    const int fd = open(lockFile.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    close(fd);
  }
  std::string Content() const { return testing::Slurp(lockFile); }

  std::string folder, device, lockFile;
  int master = -1;
};

// A child that lives until it is stopped by its pid; or one already gone.
struct Sleeper {
  // Returns once the child runs sleep: the pipe closes at the exec.
  Sleeper() {
    int started[2];
    EXPECT_EQ(pipe2(started, O_CLOEXEC), 0);
    pid = fork();
    if (pid == 0) {
      execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(started[1]);
    char x;
    EXPECT_EQ(read(started[0], &x, 1), 0);
    close(started[0]);
  }
  ~Sleeper() {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  pid_t pid;
};

pid_t DeadPid() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

std::string Ascii(pid_t pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
  return text;
}

std::string Binary(pid_t pid) {
  const int value = pid;
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

TEST(UucpLock, NamesFollowTheDevice) {
  LockRig rig;
  const std::string pts = rig.device.substr(std::strlen("/dev/pts/"));
  EXPECT_EQ(LockFileName(rig.device), "LCK..pts_" + pts);
  const std::string link = rig.folder + "/ttyKVT";
  ASSERT_EQ(symlink(rig.device.c_str(), link.c_str()), 0);
  EXPECT_EQ(LockFileName(link), "LCK..pts_" + pts);  // a by-id name locks the device itself
  EXPECT_EQ(LockFileName("/dev/ttyS7"), "LCK..ttyS7");
  EXPECT_EQ(LockFolder(), rig.folder);
}

TEST(UucpLock, TakenWithOurPidAndRemovedAgain) {
  LockRig rig;
  {
    UucpLock lock;
    ASSERT_EQ(lock.Take(rig.device), UucpLock::Result::Taken);
    EXPECT_EQ(rig.Content(), Ascii(getpid()));
    struct stat st {};
    ASSERT_EQ(stat(rig.lockFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(rig.folder), {}), 1);  // no temporary left
  }
  EXPECT_FALSE(std::filesystem::exists(rig.lockFile));
}

// What an existing lock file means: a live process holds the port; a dead
// one's or an unreadable lock is stale and taken over.
TEST(UucpLock, ExistingLocks) {
  Sleeper live;
  const pid_t dead = DeadPid();
  const struct {
    const char* name;
    std::string content;
    UucpLock::Result result;
    pid_t holder;
  } cases[] = {
      {"live, ten characters", Ascii(live.pid), UucpLock::Result::Held, live.pid},
      {"live, without padding", std::to_string(live.pid) + "\n", UucpLock::Result::Held, live.pid},
      {"live, binary", Binary(live.pid), UucpLock::Result::Held, live.pid},
      {"dead process", Ascii(dead), UucpLock::Result::Taken, 0},
      {"no number", "hello\n", UucpLock::Result::Taken, 0},
      {"empty", "", UucpLock::Result::Taken, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LockRig rig;
    rig.Put(c.content);
    UucpLock lock;
    EXPECT_EQ(lock.Take(rig.device), c.result);
    EXPECT_EQ(lock.Holder(), c.holder);
    EXPECT_EQ(rig.Content(), c.result == UucpLock::Result::Held ? c.content : Ascii(getpid()));
    lock.Release();
    EXPECT_EQ(std::filesystem::exists(rig.lockFile), c.result == UucpLock::Result::Held);
  }
}

// The port refuses a device whose lock a live process holds and names it;
// without a lock file, /proc tells who has the device open.
TEST(UucpLock, HeldPortNamesItsHolder) {
  LockRig rig;
  Sleeper live;
  rig.Put(Ascii(live.pid));
  LinkFailure failure;
  EXPECT_FALSE(OpenTermiosPort(rig.device, failure));
  EXPECT_EQ(failure.Kind, FailureKind::Busy);
  EXPECT_EQ(text::ToUtf8(failure.Holder), "процесс " + std::to_string(live.pid) + " (sleep)");

  unlink(rig.lockFile.c_str());
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t other = fork();
  if (other == 0) {
    const int fd = open(rig.device.c_str(), O_RDWR | O_NOCTTY);
    ::flock(fd, LOCK_EX);
    if (write(ready[1], "x", 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char x;
  ASSERT_EQ(read(ready[0], &x, 1), 1);
  EXPECT_FALSE(OpenTermiosPort(rig.device, failure));
  EXPECT_EQ(failure.Kind, FailureKind::Busy);
  EXPECT_EQ(failure.Holder.rfind("процесс "_cp + std::to_string(other), 0), 0u) << text::ToUtf8(failure.Holder);
  EXPECT_FALSE(std::filesystem::exists(rig.lockFile));  // a refused open leaves no lock behind
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
}  // namespace kvt::link

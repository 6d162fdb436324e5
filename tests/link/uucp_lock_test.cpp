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
#include <vector>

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

// The binary PIDs whose four bytes a reader trying text first takes for a
// number: blanks or a sign before one or two digits, blanks or NULs after.
std::vector<pid_t> BinaryPidsThatLookLikeText() {
  std::vector<pid_t> out;
  for (pid_t pid = 1; pid <= 32768; ++pid) {
    const std::string bytes = Binary(pid) + '\0';
    char* end = nullptr;
    const long asText = std::strtol(bytes.c_str(), &end, 10);
    while (*end == ' ' || *end == '\n' || *end == '\r') ++end;
    if (end != bytes.c_str() && *end == 0 && asText > 0) out.push_back(pid);
  }
  return out;
}

// A lock file's form is told by the file: four bytes holding a possible
// process number are binary, whatever text they would also read as; every
// other content is text.
TEST(UucpLock, LockFileFormFromItsContent) {
  const std::vector<pid_t> lookLikeText = BinaryPidsThatLookLikeText();
  EXPECT_EQ(lookLikeText.size(), 198u);
  for (const pid_t pid : lookLikeText) {
    EXPECT_EQ(LockFilePid(Binary(pid)), pid) << "binary " << pid;
    EXPECT_EQ(LockFilePid(Ascii(pid)), pid) << "text " << pid;
  }
  const struct {
    std::string content;
    pid_t pid;
  } cases[] = {
      {Binary(0x3FFFFF), 0x3FFFFF},
      {"123\n", 123},
      {"1234", 1234},
      {"12\r\n", 12},
      {"  4194304\n", 4194304},
      {"4194305\n", 0},
      {Binary(4194305), 0},
      {Binary(-5), 0},
      {"\v5", 0},
      {"+5\n", 0},
      {"5 6\n", 0},
      {"12345678901\n", 0},
      {std::string(4, '\0'), 0},
      {"      \n", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(LockFilePid(c.content), c.pid) << ::testing::PrintToString(c.content);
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

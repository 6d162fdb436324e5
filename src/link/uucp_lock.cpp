/*
 * Decides whether this process may use a serial line by making or reading a PID file for it.
 * UucpLock::Take tries CreateLock first and looks at the PID in the lock's file only after that
 * fails; ReadLockPid and ProcessAlive then tell a live owner from a stale file, which is unlinked
 * before the next try. path_ is set only when this object made the file, and Release acts on
 * nothing else. FindDeviceHolder works apart from the lock files, by walking /proc.
 */
#include "link/uucp_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "text/cp866.h"

namespace kvt::link {

namespace {

constexpr int kTakeAttempts = 3;
// The highest process number Linux hands out (PID_MAX_LIMIT on 64-bit systems).
constexpr long kPidLimit = 4 * 1024 * 1024;

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string out = real;
  std::free(real);
  return out;
}

pid_t ReadLockPid(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return 0;
  char buf[32];
  const ssize_t n = read(fd, buf, sizeof buf);
  close(fd);
  return n > 0 ? LockFilePid(std::string_view(buf, static_cast<size_t>(n))) : 0;
}

// Digits with blanks before and line ends or blanks after, as text lock
// files hold them; 0 for anything else.
pid_t TextLockPid(std::string_view content) {
  size_t i = content.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  long pid = 0;
  size_t digits = 0;
  for (; i < content.size() && content[i] >= '0' && content[i] <= '9' && digits < 10; ++i, ++digits)
    pid = pid * 10 + (content[i] - '0');
  if (digits == 0 || content.find_first_not_of(" \r\n", i) != std::string_view::npos) return 0;
  return pid <= kPidLimit ? static_cast<pid_t>(pid) : 0;
}

}  // namespace

pid_t LockFilePid(std::string_view content) {
  if (content.size() == sizeof(int32_t)) {
    int32_t binary = 0;
    // The bytes are taken in the machine's own order. The text "1234" read so on a little-endian
    // machine is 0x34333231, far above kPidLimit, and goes on to the text parser, which gives
    // 1234.
    std::memcpy(&binary, content.data(), sizeof binary);
    if (binary > 0 && binary <= kPidLimit) return binary;
  }
  return TextLockPid(content);
}

namespace {

// Signal 0 only checks the target; EPERM means the process exists but belongs to another user. The
// pid > 0 test comes first because kill with 0 addresses the caller's whole process group.
bool ProcessAlive(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

// Writes our PID into a new file beside the lock and links it to the lock's
// name, so that the lock appears whole or not at all.
bool CreateLock(const std::string& folder, const std::string& path, int& err) {
  std::string temp = folder + "/LCK.kvt.XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    err = errno;
    return false;
  }
  char text[16];
  const int len = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
  // mkstemp makes the file with mode 0600; other users' programs must be able to read the PID.
  fchmod(fd, 0644);
  const bool written = write(fd, text, static_cast<size_t>(len)) == len;
  close(fd);
  // link fails with EEXIST when the name is taken, so of two processes trying at once only one
  // succeeds.
  const bool linked = written && ::link(temp.c_str(), path.c_str()) == 0;
  // Saved before unlink can change errno; Take looks at it only after a failure.
  err = written ? errno : EIO;
  unlink(temp.c_str());
  return linked;
}

}  // namespace

std::string LockFolder() {
  const char* env = std::getenv("KVT_LOCK_DIR");
  if (env && *env) return env;
  for (const char* dir : {"/run/lock", "/var/lock"})
    if (IsFolder(dir)) return dir;
  return "/var/lock";
}

std::string LockFileName(const std::string& device) {
  std::string name = RealPath(device);
  if (name.rfind("/dev/", 0) == 0) {
    name.erase(0, 5);
  } else {
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
  }
  for (char& c : name)
    if (c == '/') c = '_';
  return "LCK.." + name;
}

std::string DescribeProcess(pid_t pid) {
  std::string out = "процесс "_cp + std::to_string(pid);
  if (FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/comm").c_str(), "r")) {
    char comm[64] = {};
    if (std::fgets(comm, sizeof comm, f)) {
      std::string name = comm;
      while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
      if (!name.empty()) out += " (" + text::FromUtf8(name) + ")";
    }
    std::fclose(f);
  }
  return out;
}

pid_t FindDeviceHolder(const std::string& device) {
  const std::string target = RealPath(device);
  DIR* proc = opendir("/proc");
  if (!proc) return 0;
  pid_t found = 0;
  while (dirent* e = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    if (*end != 0 || pid <= 0 || pid == getpid()) continue;
    const std::string fdDir = std::string("/proc/") + e->d_name + "/fd";
    DIR* fds = opendir(fdDir.c_str());
    // Often another user's process, whose descriptors cannot be listed without privileges, so a
    // result of 0 does not prove the device free.
    if (!fds) continue;
    while (dirent* f = readdir(fds)) {
      char seen[4096];
      // readlink adds no terminator, hence the byte kept free; "." and ".." are not links, fail
      // here and are skipped.
      const ssize_t n = readlink((fdDir + "/" + f->d_name).c_str(), seen, sizeof seen - 1);
      if (n <= 0) continue;
      seen[n] = 0;
      if (target == seen) {
        found = static_cast<pid_t>(pid);
        break;
      }
    }
    closedir(fds);
    if (found) break;
  }
  closedir(proc);
  return found;
}

UucpLock::Result UucpLock::Take(const std::string& device) {
  Release();
  holder_ = 0;
  const std::string folder = LockFolder();
  const std::string path = folder + "/" + LockFileName(device);
  for (int attempt = 0; attempt < kTakeAttempts; ++attempt) {
    int err = 0;
    if (CreateLock(folder, path, err)) {
      path_ = path;
      return Result::Taken;
    }
    if (err != EEXIST) {
      // No lock can be made here; a live holder's lock still counts.
      const pid_t pid = ReadLockPid(path);
      if (pid != getpid() && ProcessAlive(pid)) {
        holder_ = pid;
        return Result::Held;
      }
      return Result::NoFolder;
    }
    const pid_t pid = ReadLockPid(path);
    // path_ stays empty here, so Release of this object leaves the file in place.
    if (pid == getpid()) return Result::Taken;  // ours already, from an earlier open in this process
    if (ProcessAlive(pid)) {
      holder_ = pid;
      return Result::Held;
    }
    unlink(path.c_str());  // stale: its process is gone, or it names none
  }
  // Every try met a file without a live owner; holder_ is still 0, so this Held comes without a
  // PID.
  return Result::Held;
}

void UucpLock::Release() {
  if (path_.empty()) return;
  // The PID is read again because another program may have replaced the file in the meantime.
  if (ReadLockPid(path_) == getpid()) unlink(path_.c_str());
  path_.clear();
}

}  // namespace kvt::link

/*
 * Names, locks and clears away the temporary files that stand beside a target. A writer takes a
 * name from TemporaryName, creates the file and locks it with HoldTemporary;
 * RemoveStaleTemporaries later scans the target's folder and deletes matching files without such a
 * lock. The name pattern and the lock type must therefore stay the same on both sides.
 */
#include "common/stale_temps.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "common/replace_target.h"

namespace kvt::common {

namespace {

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomChars = 6;
constexpr const char* kSuffix = ".tmp";

std::string BaseOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// strchr also finds the terminating null of kLetters, so '\0' is ruled out first.
bool IsLetterOrDigit(char c) { return c != '\0' && std::strchr(kLetters, c) != nullptr; }

// NAME.XXXXXX.tmp for the file of base name NAME.
bool IsTemporaryOf(const std::string& base, const char* entry) {
  const std::size_t n = std::strlen(entry), suffix = std::strlen(kSuffix);
  // For base DATA.CFG the length must be 8 + 1 + 6 + 4 = 19, as in DATA.CFG.aB3xY9.tmp; this also
  // keeps the indexing below inside entry.
  if (n != base.size() + 1 + kRandomChars + suffix) return false;
  if (base.compare(0, std::string::npos, entry, base.size()) != 0 || entry[base.size()] != '.') return false;
  for (std::size_t i = base.size() + 1; i < base.size() + 1 + kRandomChars; ++i)
    if (!IsLetterOrDigit(entry[i])) return false;
  return std::strcmp(entry + n - suffix, kSuffix) == 0;
}

// Whether another open file description holds a lock on the file.
bool Held(int fd) {
  struct flock probe {};
  // A read-lock probe conflicts only with write locks, the kind HoldTemporary takes. l_len stays
  // 0, which covers the file to its end.
  probe.l_type = F_RDLCK;
  probe.l_whence = SEEK_SET;
  // A failed query counts as held, so in doubt the file is kept.
  return fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
}

}  // namespace

std::string TemporaryName(const std::string& target) {
  unsigned char bytes[kRandomChars];
  // GRND_NONBLOCK avoids waiting for the entropy pool; on failure the letters come from the
  // process id and CPU time.
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    unsigned long seed = static_cast<unsigned long>(getpid()) * 2654435761u ^ static_cast<unsigned long>(clock());
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(seed >>= 3);
  }
  std::string name = target + ".";
  for (unsigned char b : bytes) name += kLetters[b % (sizeof kLetters - 1)];
  return name + kSuffix;
}

bool HoldTemporary(int fd) {
  struct flock hold {};
  hold.l_type = F_WRLCK;
  hold.l_whence = SEEK_SET;
  // The lock belongs to the open file description, so it lasts until the last descriptor for it is
  // closed, which the kernel does when the process ends. A write lock needs fd open for writing.
  return fcntl(fd, F_OFD_SETLK, &hold) == 0;
}

void RemoveStaleTemporaries(const std::string& target) {
  const std::string base = BaseOf(target);
  DIR* dir = opendir(DirectoryOf(target).c_str());
  if (!dir) return;
  while (const dirent* e = readdir(dir)) {
    if (!IsTemporaryOf(base, e->d_name)) continue;
    // O_NOFOLLOW refuses a symbolic link and O_NONBLOCK keeps a FIFO of a matching name from
    // stalling the scan.
    const int fd = openat(dirfd(dir), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && !Held(fd))
      unlinkat(dirfd(dir), e->d_name, 0);
    close(fd);
  }
  closedir(dir);
}

}  // namespace kvt::common

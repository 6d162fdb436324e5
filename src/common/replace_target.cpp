/*
 * Finds out whether a file can be written or replaced, and words the reason when it can't.
 * InspectTarget follows the links to the real file, then checks its kind, its write access and its
 * folder, filling a ReplaceTarget on the way. A failure carries a stage, an errno value and a
 * folder, which DescribeReplaceFailure turns into a CP866 text. Nothing is opened or changed here.
 */
#include "common/replace_target.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/format.h"
#include "text/cp866.h"
#include "text/errno_text.h"

namespace kvt::common {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel follows them

// The folder as the user knows it: the working folder by its full name
// (a program started by cron or systemd runs in a folder nobody typed).
std::string FolderName(const std::string& folder) {
  if (folder != ".") return folder;
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) ? text::FromUtf8(cwd) : folder;
}

// The name with its symbolic links followed to the file they point at, which
// need not exist (a link to a file still to be made). errno on failure.
bool FollowLinks(std::string path, std::string& out) {
  // The last round only looks at what the 40th link points to, so 40 links pass and a 41st ends in
  // ELOOP.
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return false;
      out = path;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      out = path;
      return true;
    }
    char to[PATH_MAX];
    // readlink adds no terminator, so one byte of the buffer is kept for it.
    const ssize_t n = readlink(path.c_str(), to, sizeof to - 1);
    if (n < 0) return false;
    to[n] = '\0';
    // A relative link counts from the folder the link is in: /a/b pointing to c gives /a/c.
    path = to[0] == '/' ? std::string(to) : DirectoryOf(path) + "/" + to;
  }
  errno = ELOOP;
  return false;
}

ReplaceFailure Failed(ReplaceStage stage, int error, const std::string& folder) { return {stage, error, folder}; }

}  // namespace

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  // "x" gives ".", "/x" gives "/" and "/a/x" gives "/a".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

ReplaceFailure InspectTarget(const std::string& path, ReplaceTarget& t) {
  t = {};
  if (!FollowLinks(path, t.Path)) return Failed(ReplaceStage::File, errno, DirectoryOf(path));
  t.Folder = DirectoryOf(t.Path);
  t.Exists = stat(t.Path.c_str(), &t.St) == 0;
  if (t.Exists) {
    if (S_ISDIR(t.St.st_mode)) return Failed(ReplaceStage::File, EISDIR, t.Folder);
    t.Direct = S_ISFIFO(t.St.st_mode) || S_ISCHR(t.St.st_mode);
    if (!t.Direct && !S_ISREG(t.St.st_mode)) return Failed(ReplaceStage::File, ENOTSUP, t.Folder);
    // AT_EACCESS tests the effective user, as opening the file would; a plain check uses the real
    // one.
    if (faccessat(AT_FDCWD, t.Path.c_str(), W_OK, AT_EACCESS) != 0) return Failed(ReplaceStage::File, errno, t.Folder);
    // A pipe or character device is written in place, so its folder needs no write access.
    if (t.Direct) return {};
  }
  // Making or renaming an entry needs both write and search rights on the folder, even when the
  // file itself is writable.
  if (faccessat(AT_FDCWD, t.Folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return Failed(ReplaceStage::Folder, errno, t.Folder);
  return {};
}

ReplaceFailure CheckReplaceable(const std::string& path) {
  ReplaceTarget t;
  return InspectTarget(path, t);
}

std::string DescribeReplaceFailure(const ReplaceFailure& f) {
  const std::string dir = FolderName(f.Folder);
  switch (f.Stage) {
    case ReplaceStage::None: return "";
    case ReplaceStage::File:
      switch (f.Error) {
        case EACCES:
        case EPERM: return "нет права на запись в файл (он только для чтения)"_cp;
        case EROFS: return "файловая система только для чтения"_cp;
        case EISDIR: return "это папка"_cp;
        case ENOTSUP: return "это не обычный файл, не канал и не устройство"_cp;
        case ENXIO: return "у канала нет читающей программы"_cp;
        case ELOOP: return "слишком много символических ссылок"_cp;
        default: return text::ErrnoText(f.Error);
      }
    case ReplaceStage::Folder:
      switch (f.Error) {
        case ENOENT: return Format("нет папки %s"_cp, dir.c_str());
        case ENOTDIR: return Format("%s - не папка"_cp, dir.c_str());
        case EACCES:
        case EPERM: return Format("нет права на запись в папку %s"_cp, dir.c_str());
        case EROFS: return "файловая система только для чтения"_cp;
        default: return Format("папка %s: "_cp, dir.c_str()) + text::ErrnoText(f.Error);
      }
    // InspectTarget writes nothing and never returns this stage.
    case ReplaceStage::Write:
      switch (f.Error) {
        case EFBIG: return "превышен предел размера файла (ulimit -f)"_cp;
        case ENOSPC: return "нет места на диске"_cp;
        case EDQUOT: return "превышена дисковая квота"_cp;
        default: return text::ErrnoText(f.Error);
      }
  }
  return "";
}

}  // namespace kvt::common

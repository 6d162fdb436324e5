#include "common/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/dos_path.h"
#include "common/replace_target.h"
#include "common/stale_temps.h"
#include "common/temp_files.h"
#include "common/user_notes.h"
#include "signals/terminating.h"
#include "text/cp866.h"

namespace kvt::common {

namespace {

constexpr int kNameTries = 100;

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The replaced file's owner, group and mode go to the new one as far as the
// user may give them (the group of a user's own file, anything for root);
// a new file gets the usual mode.
void TakeOverAttributes(int fd, const ReplaceTarget& t) {
  if (!t.Exists) {
    fchmod(fd, NewFileMode());
    return;
  }
  if (t.St.st_uid != geteuid() || t.St.st_gid != getegid()) {
    if (fchown(fd, t.St.st_uid, t.St.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), t.St.st_gid) != 0) {
      // The new file stays the user's own: what the user may do.
    }
  }
  fchmod(fd, t.St.st_mode & 07777);
}

void SyncFolder(const std::string& folder) {
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  fsync(dir);
  close(dir);
}

}  // namespace

AtomicFile::AtomicFile(std::string path, AtomicMode mode) : path_(std::move(path)), mode_(mode) {}

AtomicFile::~AtomicFile() { Abandon(); }

bool AtomicFile::Fail(ReplaceStage stage, int error) {
  failure_.Stage = stage;
  failure_.Error = error;
  return false;
}

bool AtomicFile::Open() {
  Abandon();
  failure_ = {};
  ReplaceTarget t;
  failure_ = InspectTarget(path_, t);
  if (mode_ == AtomicMode::NoReplace && t.Exists) return Fail(ReplaceStage::File, EEXIST);
  if (failure_.Stage != ReplaceStage::None) return false;
  failure_.Folder = t.Folder;
  target_ = t.Path;
  direct_ = t.Direct;
  if (direct_) return OpenDirect();
  RemoveStaleTemporaries(target_);
  if (!OpenTemporary()) return false;
  TakeOverAttributes(fileno(stream_), t);
  return true;
}

// A FIFO or a device takes the contents as they come; a FIFO without a
// reader would hold the open, so it is refused.
bool AtomicFile::OpenDirect() {
  const int fd = open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Fail(ReplaceStage::File, errno);
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  stream_ = fdopen(fd, "wb");
  if (!stream_) {
    close(fd);
    return Fail(ReplaceStage::File, errno);
  }
  return true;
}

// The temporary has no name while it is written where the file system
// allows that (a kill then leaves nothing behind); else it gets its name at
// once. Either way it is held by this writer from before it has a name.
bool AtomicFile::OpenTemporary() {
  const std::string folder = DirectoryOf(target_);
  int fd = mode_ == AtomicMode::NoReplace ? -1 : open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0 && !HoldTemporary(fd)) {
    close(fd);
    fd = -1;
  }
  for (int i = 0; fd < 0 && i < kNameTries; ++i) {
    const std::string name = TemporaryName(target_);
    int error = 0;
    {
      // A signal between the name's creation and its registration would leave it.
      signals::BlockTerminating blocked;
      fd = open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
      error = errno;
      if (fd >= 0) RegisterTempFile(name.c_str());
    }
    if (fd < 0) {
      if (error == EEXIST) continue;
      return Fail(ReplaceStage::Folder, error);
    }
    tempPath_ = name;
    HoldTemporary(fd);
  }
  if (fd < 0) return Fail(ReplaceStage::Folder, EEXIST);
  stream_ = fdopen(fd, "wb");
  if (!stream_) {
    const int error = errno;
    close(fd);
    Abandon();
    return Fail(ReplaceStage::Folder, error);
  }
  return true;
}

// Links a temporary without a name into the folder, under a free name.
bool AtomicFile::NameTemporary() {
  if (!tempPath_.empty()) return true;
  const std::string self = "/proc/self/fd/" + std::to_string(fileno(stream_));
  for (int i = 0; i < kNameTries; ++i) {
    const std::string name = TemporaryName(target_);
    signals::BlockTerminating blocked;  // from the name's link to its registration
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      tempPath_ = name;
      RegisterTempFile(tempPath_.c_str());
      return true;
    }
    if (errno != EEXIST) return Fail(ReplaceStage::Write, errno);
  }
  return Fail(ReplaceStage::Write, EEXIST);
}

bool AtomicFile::Write(const char* data, std::size_t size) {
  if (!stream_) return false;
  if (std::fwrite(data, 1, size, stream_) == size) return true;
  return Fail(ReplaceStage::Write, errno);
}

bool AtomicFile::Commit() {
  if (!stream_) return false;
  bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
  if (!ok) Fail(ReplaceStage::Write, errno);
  if (direct_) {
    ok = std::fclose(stream_) == 0 && ok;
    stream_ = nullptr;
    return ok;
  }
  if (ok && fsync(fileno(stream_)) != 0) ok = Fail(ReplaceStage::Write, errno);
  if (ok) ok = NameTemporary();
  // The temporary stays held until it has become the file; a signal between
  // the rename and the handler's forgetting it would remove a name no longer
  // ours.
  if (ok) {
    signals::BlockTerminating blocked;
    ok = PutInPlace();
    if (ok) {
      ForgetTempFile(tempPath_.c_str());
      tempPath_.clear();
    }
  }
  if (ok) SyncFolder(DirectoryOf(target_));
  Abandon();
  return ok;
}

// Renames the temporary over the file, or in the no-replace mode to a name
// still free (where the file system cannot rename so, a second link is made
// and the temporary's name dropped).
bool AtomicFile::PutInPlace() {
  if (mode_ == AtomicMode::Replace) {
    if (std::rename(tempPath_.c_str(), target_.c_str()) == 0) return true;
    return Fail(ReplaceStage::Write, errno);
  }
  if (renameat2(AT_FDCWD, tempPath_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return Fail(ReplaceStage::File, EEXIST);
  if ((errno != EINVAL && errno != ENOSYS) || link(tempPath_.c_str(), target_.c_str()) != 0)
    return Fail(errno == EEXIST ? ReplaceStage::File : ReplaceStage::Write, errno);
  unlink(tempPath_.c_str());
  return true;
}

void AtomicFile::Abandon() {
  if (stream_) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!tempPath_.empty()) {
    signals::BlockTerminating blocked;
    unlink(tempPath_.c_str());
    ForgetTempFile(tempPath_.c_str());
    tempPath_.clear();
  }
}

bool ReplaceFile(const std::string& dosName, const std::string& text, std::string* reason) {
  AtomicFile file(ResolveDosPath(dosName));
  if (file.Open() && file.Write(text.data(), text.size()) && file.Commit()) return true;
  TellUser(dosName + " не записан: "_cp + file.Reason());
  if (reason) *reason = file.Reason();
  return false;
}

}  // namespace kvt::common

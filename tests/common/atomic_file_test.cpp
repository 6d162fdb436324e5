// Replacing a file as a whole: links, modes, read-only files and folders,
// FIFOs and devices, size limits, and the temporaries a killed writer leaves.
#include "common/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "common/stale_temps.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "text/cp866.h"

namespace kvt::testing {
namespace {

namespace fs = std::filesystem;
using common::AtomicFile;
using common::ReplaceStage;

constexpr uid_t kNobody = 65534;

bool Replace(const std::string& path, const std::string& text, std::string* reason = nullptr) {
  AtomicFile f(path);
  const bool ok = f.Open() && f.Write(text.data(), text.size()) && f.Commit();
  if (reason) *reason = text::ToUtf8(f.Reason());
  return ok;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The names in a folder besides the given ones.
std::vector<std::string> Others(const std::string& dir, std::initializer_list<std::string> known) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string n = e.path().filename();
    if (std::find(known.begin(), known.end(), n) == known.end()) names.push_back(n);
  }
  return names;
}

// Runs body in a child process, as the unprivileged user when asked; the
// child's exit status (body's result 0 or 1, else a failure to start).
int InChild(bool unprivileged, const std::function<bool()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (unprivileged && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(3);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A link, relative or absolute or in a chain, is followed: its target gets
// the new contents and keeps its mode, the links stay links.
TEST(AtomicFile, LinksAreFollowedAndTheTargetReplaced) {
  TempDir dir;
  fs::create_directories(dir / "shared");
  const std::string target = dir / "shared/Tables.cfg";
  Spit(target, "old");
  chmod(target.c_str(), 0640);
  fs::create_symlink("shared/Tables.cfg", dir / "rel");
  fs::create_symlink(dir / "rel", dir / "chain");
  for (const std::string name : {"rel", "chain"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Replace(dir / name, "new " + name));
    EXPECT_TRUE(fs::is_symlink(dir / name));
    EXPECT_EQ(Slurp(target), "new " + name);
    EXPECT_EQ(ModeOf(target), 0640u);
  }
  // A link to a file still to be made creates that file.
  fs::create_symlink("shared/later.dat", dir / "dangling");
  ASSERT_TRUE(Replace(dir / "dangling", "made"));
  EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
  EXPECT_EQ(Slurp(dir / "shared/later.dat"), "made");
  EXPECT_TRUE(Others(dir / "shared", {"Tables.cfg", "later.dat"}).empty());
}

// A replaced file keeps its mode; a new one gets 0666 less the umask.
TEST(AtomicFile, ModesKeptAndNewFilesByTheUmask) {
  TempDir dir;
  const std::string kept = dir / "kept.dat";
  Spit(kept, "x");
  chmod(kept.c_str(), 0604);
  const mode_t old = umask(027);
  const bool replaced = Replace(kept, "y"), made = Replace(dir / "new.dat", "z");
  umask(old);
  ASSERT_TRUE(replaced && made);
  EXPECT_EQ(ModeOf(kept), 0604u);
  EXPECT_EQ(ModeOf(dir / "new.dat"), 0640u);
}

// What the user may not write is refused with the reason, and the file stays.
TEST(AtomicFile, UnwritableFilesAndFoldersAreRefusedWithTheReason) {
  struct Case {
    const char* What;
    mode_t FileMode, FolderMode;
    bool MakeFile;
    const char* Reason;
  } cases[] = {
      {"a read-only file", 0444, 0777, true, "нет права на запись в файл (он только для чтения)"},
      {"a writable file in a read-only folder", 0666, 0555, true, "нет права на запись в папку "},
      {"a new file in a read-only folder", 0, 0555, false, "нет права на запись в папку "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    const std::string folder = dir / "baza", path = folder + "/KVT_ATS.DAT";
    fs::create_directories(folder);
    if (c.MakeFile) {
      Spit(path, "old");
      chmod(path.c_str(), c.FileMode);
    }
    chmod(folder.c_str(), c.FolderMode);
    const int status = InChild(true, [&] {
      std::string reason;
      if (Replace(path, "new", &reason)) return false;
      return reason.rfind(c.Reason, 0) == 0 && common::CheckReplaceable(path).Stage != ReplaceStage::None;
    });
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(status, 0);
    if (c.MakeFile) {
      EXPECT_EQ(Slurp(path), "old");
    }
    EXPECT_TRUE(Others(folder, {"KVT_ATS.DAT"}).empty());
  }
  TempDir dir;
  EXPECT_EQ(common::CheckReplaceable(dir / "missing/x.cfg").Stage, ReplaceStage::Folder);
  std::string reason;
  EXPECT_FALSE(Replace(dir / "missing/x.cfg", "x", &reason));
  EXPECT_EQ(reason, "нет папки " + (dir / "missing"));
}

// A FIFO with a reader and a device are written as they are; a FIFO without
// a reader is refused rather than waited for; a link to /dev/null makes no file.
TEST(AtomicFile, FifosAndDevicesAreWrittenAsTheyAre) {
  TempDir dir;
  const std::string fifo = dir / "out.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string reason;
  EXPECT_FALSE(Replace(fifo, "lost", &reason));
  EXPECT_EQ(reason, "у канала нет читающей программы");
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(Replace(fifo, "through"));
  char got[16] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 7);
  close(reader);
  EXPECT_STREQ(got, "through");
  EXPECT_TRUE(fs::is_fifo(fifo));

  fs::create_symlink("/dev/null", dir / "null.dat");
  EXPECT_TRUE(Replace(dir / "null.dat", "gone"));
  EXPECT_TRUE(fs::is_symlink(dir / "null.dat"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(Others(dir.path, {"out.fifo", "null.dat"}).empty());
  fs::create_directories(dir / "dir.cfg");
  EXPECT_FALSE(Replace(dir / "dir.cfg", "x", &reason));
  EXPECT_EQ(reason, "это папка");
}

// A size limit makes the write fail with its reason; the old file stays and
// no temporary is left.
TEST(AtomicFile, SizeLimitFailsTheWrite) {
  TempDir dir;
  const std::string path = dir / "Tables.cfg";
  Spit(path, "old");
  const int status = InChild(false, [&] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit small{8, 8};
    setrlimit(RLIMIT_FSIZE, &small);
    std::string reason;
    return !Replace(path, std::string(100, 'x'), &reason) && reason == "превышен предел размера файла (ulimit -f)";
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Slurp(path), "old");
  EXPECT_TRUE(Others(dir.path, {"Tables.cfg"}).empty());
}

// A writer killed while it writes leaves no file beside the old one; a
// temporary whose writer is gone is removed by the next writer, one whose
// writer still holds it is left, and so are names that only look alike.
TEST(AtomicFile, TemporariesOfWritersThatAreGone) {
  TempDir dir;
  const std::string path = dir / "Tables.cfg";
  Spit(path, "old");
  const int killed = InChild(false, [&] {
    AtomicFile f(path);
    if (!f.Open() || !f.Write("half", 4) || std::fflush(f.Stream()) != 0) return false;
    raise(SIGKILL);
    return false;
  });
  EXPECT_EQ(killed, 128 + SIGKILL);
  EXPECT_EQ(Slurp(path), "old");
  EXPECT_TRUE(Others(dir.path, {"Tables.cfg"}).empty());

  // A temporary that got its name and lost its writer (killed before the rename).
  const std::string stale = dir / "Tables.cfg.Ut7AMC.tmp", alike = dir / "Tables.cfg.backup";
  Spit(stale, "stale");
  Spit(alike, "the user's own");
  // A live writer's temporary, held by a child that waits for its end.
  const std::string live = dir / "Tables.cfg.L1veW1.tmp";
  int toChild[2], fromChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(fromChild), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    const int fd = open(live.c_str(), O_CREAT | O_WRONLY, 0600);
    const char ready = common::HoldTemporary(fd) ? 'y' : 'n';
    (void)!write(fromChild[1], &ready, 1);
    char end;
    (void)!read(toChild[0], &end, 1);
    _exit(0);
  }
  char ready = 0;
  ASSERT_EQ(read(fromChild[0], &ready, 1), 1);
  ASSERT_EQ(ready, 'y');
  EXPECT_TRUE(Replace(path, "new"));
  EXPECT_EQ(Slurp(path), "new");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_EQ(Slurp(alike), "the user's own");
  (void)!write(toChild[1], "e", 1);
  waitpid(holder, nullptr, 0);
  for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) close(fd);
  EXPECT_TRUE(Replace(path, "newer"));
  EXPECT_FALSE(fs::exists(live));
}

// The no-replace mode makes a new file (by the umask, through a link that
// names no file yet) and never puts it over one: an existing name is refused
// at once, and a file that appears while the new one is written is left as
// it is, the temporary gone.
TEST(AtomicFile, NoReplaceMakesOnlyNewFiles) {
  TempDir dir;
  const auto make = [](const std::string& path, const std::function<void()>& meanwhile) {
    AtomicFile f(path, common::AtomicMode::NoReplace);
    if (!f.Open()) return f.Failure();
    if (f.TemporaryPath().empty() || !fs::exists(f.TemporaryPath())) ADD_FAILURE() << "a temporary without a name";
    Spit(f.TemporaryPath(), "new");  // written by name, as the database library does
    if (meanwhile) meanwhile();
    f.Commit();
    return f.Failure();
  };
  const mode_t old = umask(027);
  const std::string fresh = dir / "ats.dbf";
  EXPECT_EQ(make(fresh, nullptr).Stage, ReplaceStage::None);
  umask(old);
  EXPECT_EQ(Slurp(fresh), "new");
  EXPECT_EQ(ModeOf(fresh), 0640u);

  const common::ReplaceFailure existing = make(fresh, nullptr);
  EXPECT_EQ(existing.Stage, ReplaceStage::File);
  EXPECT_EQ(existing.Error, EEXIST);

  const std::string raced = dir / "raced.dbf";
  const common::ReplaceFailure lost = make(raced, [&] { Spit(raced, "the other run's"); });
  EXPECT_EQ(lost.Stage, ReplaceStage::File);
  EXPECT_EQ(lost.Error, EEXIST);
  EXPECT_EQ(Slurp(raced), "the other run's");

  fs::create_symlink("target.dbf", dir / "link.dbf");
  EXPECT_EQ(make(dir / "link.dbf", nullptr).Stage, ReplaceStage::None);
  EXPECT_TRUE(fs::is_symlink(dir / "link.dbf"));
  EXPECT_EQ(Slurp(dir / "target.dbf"), "new");
  EXPECT_TRUE(Others(dir.path, {"ats.dbf", "raced.dbf", "link.dbf", "target.dbf"}).empty());
}

}  // namespace
}  // namespace kvt::testing

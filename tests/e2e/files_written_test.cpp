// How the programs write their files and what they refuse, as a user meets
// it: names that cannot be kept, a size limit in the middle of a save, a
// parameter file behind a link or read-only, a settings line that would cut
// the settings file, a folder that is missing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "e2e_rig.h"

namespace kvt::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kLongName = "baza/" + std::string(38, 'n') + ".dat";  // 47 characters

std::string Golden() { return Slurp(std::string(KVT_TEST_SOURCE_DIR) + "/tests/e2e/data/stnprog/v12.2.dat"); }

RunResult Shell(const std::string& cwd, const std::string& command) {
  RunOptions o;
  o.cwd = cwd;
  o.env = {{"LANG", "C.UTF-8"}, {"BIN", fs::path(Bin("stnprog")).parent_path().string()}};
  return testing::Run("/bin/sh", {"-c", command}, o);
}

Strings Names(const std::string& dir) {
  Strings names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A folder with baza, the sample parameter file in it and, when asked, a
// settings file.
struct Folder {
  explicit Folder(bool settings = false) {
    fs::create_directories(dir / "baza");
    Spit(dir / "baza/in.dat", Golden());
    if (settings) Spit(dir / "baza/Tables.cfg", "1  \r\nBAZA\\KVT_ATS.DAT\r\n%\r\n");
  }
  TempDir dir;
};

// Each program refuses a name without a CP866 form with code 3 and says why
// (the message shows the argument, a "?" for what it cannot show), and tells
// a name it cuts to 39 characters. kvt_cfg's other arguments have no effect,
// whatever their characters: it goes on (and, without a terminal, ends 7).
TEST(FilesWritten, NamesTheProgramsCannotKeep) {
  struct Case {
    const char* Command;
    int Status;
    const char* Told;  // on standard error; "" for no refusal
    const char* Out;   // on standard output
  } cases[] = {
      {"$BIN/kvt_cfg /i:baza/café.cfg", 3, "Kvt_cfg: /i:baza/café.cfg: в имени есть знаки",
       "Kvt_cfg -- Ошибка в командной строке /i:baza/caf?.cfg\n"},
      {"$BIN/kvt_cfg é", 7, "", ""},
      {"$BIN/kvt_cfg xé", 7, "", ""},
      {"$BIN/kvt_cfg /x:é", 7, "", ""},
      {"$BIN/stnprog /i:baza/in.dat /o:baza/café.dat", 3, "Stnprog: /o:baza/café.dat: в имени есть знаки", ""},
      {"$BIN/mkcalldb baza/café.dbf", 3, "baza/café.dbf: в имени есть знаки", ""},
      {"$BIN/stndiff baza/in.dat baza/café.dat", 3, "Stndiff: baza/café.dat: в имени есть знаки", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Command);
    Folder f;
    const RunResult r = Shell(f.dir.path, c.Command);
    EXPECT_EQ(r.status, c.Status);
    if (*c.Told) {
      EXPECT_NE(r.err.find(c.Told), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err.find("в имени есть знаки"), std::string::npos) << r.err;
    }
    EXPECT_NE(r.out.find(c.Out), std::string::npos) << r.out;
    EXPECT_EQ(Names(f.dir / "baza"), Strings{"in.dat"});
  }
  Folder f;
  RunResult r = Shell(f.dir.path, "$BIN/stnprog /i:baza/in.dat /o:" + kLongName);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Stnprog: /o: имя сокращено до 39 знаков: " + kLongName.substr(0, 39)), std::string::npos)
      << r.err;
  r = Shell(f.dir.path, "$BIN/kvt_cfg /i:" + kLongName);
  EXPECT_EQ(r.status, 7);
  EXPECT_NE(r.err.find("Kvt_cfg: /i: имя сокращено до 39 знаков: " + kLongName.substr(0, 39)), std::string::npos)
      << r.err;
}

// A size limit fails the save with the write error and its reason; the
// program is not killed and leaves no temporary.
TEST(FilesWritten, SizeLimitIsAFailedWrite) {
  Folder f;
  Spit(f.dir / "baza/out.dat", "old");
  const RunResult r = Shell(f.dir.path, "ulimit -f 1; exec $BIN/stnprog /i:baza/in.dat /o:baza/out.dat");
  EXPECT_EQ(r.status, 38);
  EXPECT_NE(r.err.find("baza/out.dat не записан: превышен предел размера файла"), std::string::npos) << r.err;
  EXPECT_EQ(Slurp(f.dir / "baza/out.dat"), "old");
  EXPECT_EQ(Names(f.dir / "baza"), (Strings{"in.dat", "out.dat"}));
}

// The parameter file behind a link is replaced there; a read-only one is
// refused for a user who may write the folder.
TEST(FilesWritten, ParameterFileLinkedOrReadOnly) {
  Folder f;
  fs::create_directories(f.dir / "shared");
  Spit(f.dir / "shared/station.dat", "old");
  fs::create_symlink("../shared/station.dat", f.dir / "baza/out.dat");
  RunResult r = Shell(f.dir.path, "$BIN/stnprog /i:baza/in.dat /o:baza/out.dat");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(f.dir / "baza/out.dat"));
  EXPECT_EQ(Slurp(f.dir / "shared/station.dat"), Golden());

  Spit(f.dir / "baza/ro.dat", "old");
  chmod((f.dir / "baza/ro.dat").c_str(), 0444);
  chmod((f.dir / "baza").c_str(), 0777);
  r = Shell(f.dir.path,
            "exec setpriv --reuid=65534 --regid=65534 --clear-groups $BIN/stnprog /i:baza/in.dat /o:baza/ro.dat");
  chmod((f.dir / "baza").c_str(), 0755);
  EXPECT_EQ(r.status, 38);
  EXPECT_NE(r.out.find("WriteFile -- Ошибка доступа к файлу baza/ro.dat"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("нет права на запись в файл"), std::string::npos) << r.err;
  EXPECT_EQ(Slurp(f.dir / "baza/ro.dat"), "old");
}

// A parameter-file name that would cut the settings file is written, but
// not stored in the settings, and standard error says so.
TEST(FilesWritten, NameThatWouldCutTheSettingsIsWrittenAndNotStored) {
  Folder f(true);
  const std::string settings = Slurp(f.dir / "baza/Tables.cfg");
  const RunResult r = Shell(f.dir.path, "$BIN/stnprog /i:baza/in.dat '/o:%P.DAT'");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.err.find("Stnprog: %P.DAT: имя не записать в строку 2"), std::string::npos) << r.err;
  EXPECT_EQ(Slurp(f.dir / "%P.DAT"), Slurp(f.dir / "baza/in.dat"));
  EXPECT_EQ(Slurp(f.dir / "baza/Tables.cfg"), settings);
}

// Without a terminal, or without the folder of its file, the settings editor
// says why; mkcalldb says why a database cannot be made.
TEST(FilesWritten, ReasonsOnStandardError) {
  TempDir dir;
  RunResult r = Shell(dir.path, "$BIN/kvt_cfg");
  EXPECT_EQ(r.status, 7);
  EXPECT_EQ(r.out, "\nKvt_cfg -- DOS error \n");
  EXPECT_NE(r.err.find("Kvt_cfg: нет терминала"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("80 на 24"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Kvt_cfg: baza\\Tables.cfg не записать: нет папки baza"), std::string::npos) << r.err;
  r = Shell(dir.path, "$BIN/mkcalldb nodir/a.dbf");
  EXPECT_EQ(r.status, 40);
  EXPECT_NE(r.err.find("не создать базу: нет папки nodir"), std::string::npos) << r.err;
}

// The service program run by a user who may write the database but not the
// folder it runs in (a linked exchange's program-number list goes there):
// the open error, with the reason on standard error, and nothing fetched.
TEST(FilesWritten, FolderTheUserCannotWrite) {
  TempDir dir;
  fs::create_directories(dir / "baza");
  fs::create_directories(dir / "lock");
  ASSERT_TRUE(MakeDatabase(dir.path, "baza/ats.dbf"));
  chmod(dir.path.c_str(), 0755);
  chmod((dir / "lock").c_str(), 0777);
  ASSERT_EQ(chown((dir / "baza").c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown((dir / "baza/ats.dbf").c_str(), 65534, 65534), 0);
  Exchange x(dir.path, {"--speed", "19200", "--model", "2", "--flags", "0x03", "--records", "4"});
  ASSERT_TRUE(x.Started());
  chmod(x.Slave().c_str(), 0666);
  RunOptions o;
  o.cwd = dir.path;
  o.env = {{"LANG", "C.UTF-8"}, {"KVT_COM1", x.Slave()}, {"KVT_LOCK_DIR", dir / "lock"}};
  const RunResult r =
      testing::Run("/usr/bin/setpriv",
                   {"--reuid=65534", "--regid=65534", "--clear-groups", Bin("stnserv"), "/n:1", "/s:19200", "/b:1"}, o);
  EXPECT_EQ(r.status, 31) << r.out << r.err;
  EXPECT_NE(r.out.find("Stnserv -- Не открыть файл Prnom.tmp"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("Stnserv: не открыть Prnom.tmp: нет права на запись в папку " + dir.path), std::string::npos)
      << r.err;
  ASSERT_EQ(x.Stop(), 0);
  EXPECT_EQ(x.Kept().size(), x.Original().size());
}

}  // namespace
}  // namespace kvt::e2e

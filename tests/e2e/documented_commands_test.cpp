// The command lines the README and the manual pages show, run as written (a
// shell in a scratch folder, the programs on the PATH, COM1 on a virtual
// exchange) with the exit status the text gives them: a statement that no
// longer holds fails here.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e_rig.h"

namespace kvt::e2e {
namespace {

// One row of the table below: a command line, the exchange it talks to and the exit status the
// shell must return. Where serves only as the label in a failure's trace.
struct Documented {
  const char* Where;
  const char* Command;  // bash, in a fresh folder with baza/ and COM1 on ./com1
  int Status;
  // A row that gives its own list replaces this default whole: with {"--speed", "19200"} the
  // option --records 5 is no longer passed.
  Strings Exchange = {"--records", "5"};  // stnsim's options
};

// Rows share nothing, so a command that needs a database makes it itself. Steps joined by && end
// with the status of the first one that fails: in the database row with the file-size limit, 44 is
// reached only if mkcalldb and ulimit both succeeded.
const Documented kCommands[] = {
    {"README: mkcalldb", "mkcalldb calls.dbf", 0},
    {"README: mkcalldb over an existing file", "mkcalldb calls.dbf && mkcalldb calls.dbf", 1},
    {"README: mkcalldb bad command line", "mkcalldb", 3},
    {"README: mkcalldb cannot create", "mkcalldb nodir/a.dbf", 40},
    {"README: mkcalldb --help", "mkcalldb --help", 0},
    {"README: mkcalldb --", "mkcalldb -- -x.dbf", 0},
    {"README: mkcalldb --model1", "mkcalldb --model1 m.dbf", 0},
    {"README: mkcalldb name outside code page 866", "mkcalldb 'ünïcode€.dbf'", 3},
    {"mkcalldb(1)", "mkdir -p baza && mkcalldb 'baza\\ats.dbf'", 0},
    {"README: kvt_cfg without a terminal", "kvt_cfg", 7},
    {"stnserv(1), stnsim(1): status line", "stnserv /n:1 /a", 0},
    {"stnserv(1): clock and download", "mkcalldb 'baza\\ats.dbf' && KVT_COM1=./com1 stnserv /n:1 /t /b:1", 0},
    {"stnserv(1), README: cron", "mkcalldb baza/ats.dbf && stnserv /n:1 /b:1 >>stnserv.log 2>&1", 0},
    {"README: status, clock and download", "mkcalldb baza/ats.dbf && stnserv /n:1 /t /a /b:1", 0},
    {"README: listing", "stnserv /n:1 /b:2", 0},
    {"README: empty buffer", "stnserv /n:1 /b:2", 2, {"--records", "0"}},
    {"README: too old a version", "stnserv /n:1 /b:2", 2, {"--version", "9.5"}},
    {"README: /n:0", "stnserv /n:0", 3},
    {"README: usage", "stnserv /?", 3},
    {"README: no device", "KVT_COM1=./none stnserv /n:1 /a", 4},
    {"README: no database", "stnserv /n:1 /b:1", 41},
    {"README: records to another program", "set -o pipefail; stnserv /n:1 /b:3 /o:/dev/stdout | cat", 0},
    {"README: a FIFO without a reader", "mkfifo calls && stnserv /n:1 /b:3 /o:calls", 31},
    {"README: a file-size limit, text", "ulimit -f 1 && stnserv /n:1 /b:2", 34, {"--records", "100"}},
    {"README: a file-size limit, database",
     "mkcalldb baza/ats.dbf && ulimit -f 1 && stnserv /n:1 /b:1",
     44,
     {"--records", "100"}},
    {"README: fixed speed", "stnserv /n:1 /s:19200 /a", 0, {"--speed", "19200"}},
    {"README, stnprog(1): exchange to file and back",
     "mkdir -p baza && stnprog /n:1 '/o:baza\\kvt_ats.dat' && stnprog /n:1 '/i:baza\\kvt_ats.dat'",
     0,
     {"--speed", "19200"}},
    {"stnprog(1): save and program",
     "stnprog /n:1 /o:'BAZA\\KVT_ATS.DAT' && stnprog /n:1 /i:'BAZA\\KVT_ATS.DAT'",
     0,
     {"--speed", "19200"}},
    {"README: stnprog only identifies", "stnprog /n:1", 0, {"--speed", "19200"}},
    {"README: stnprog without options", "stnprog", 3},
    {"README: stnprog with only /i", "stnprog /i:a.dat", 3},
    {"README: stnprog too old a version", "stnprog /n:1 /o:a.dat", 2, {"--speed", "19200", "--version", "9.5"}},
    {"README: stnprog input cannot be read", "stnprog /n:0 /i:none.dat /o:a.dat", 32},
    {"README: stnprog malformed input", "echo nonsense > bad.dat && stnprog /n:0 /i:bad.dat /o:a.dat", 37},
    {"README: stnprog output cannot be written", "stnprog /n:1 '/o:nodir\\a.dat'", 38, {"--speed", "19200"}},
    {"stnsim(1): --help", "stnsim --help", 0},
    {"stnsim(1): bad command line", "stnsim --no-such-option", 3},
};

TEST(DocumentedCommands, EndWithTheStatusTheDocumentsGive) {
  for (const Documented& d : kCommands) {
    SCOPED_TRACE(std::string(d.Where) + ": " + d.Command);
    // A fresh folder for each row matters: mkcalldb calls.dbf must give 0 where the file is new
    // and 1 where the same row has already made it.
    TempDir dir;
    std::filesystem::create_directory(dir / "baza");
    // The link lies in the folder the shell starts in, which is why the relative ./com1 below
    // finds this row's exchange.
    Strings options = {"--link", dir / "com1"};
    options.insert(options.end(), d.Exchange.begin(), d.Exchange.end());
    Exchange x(dir.path, options);
    // A failed start ends the whole test, while a wrong status further down is recorded and the
    // next row still runs.
    ASSERT_TRUE(x.Started());
    RunOptions o;
    o.cwd = dir.path;
    // KVT_COM1 is only the default for a row: a command can put its own value in front, as
    // KVT_COM1=./none does to get status 4.
    o.env = {{"PATH", testing::HurriedBin("") + ":/usr/bin:/bin"}, {"KVT_COM1", "./com1"}, {"LANG", "C.UTF-8"}};
    // Bash, because one row uses set -o pipefail; without that option the pipeline would return
    // the status of cat and hide a failure of stnserv.
    const RunResult r = testing::Run("/bin/bash", {"-c", d.Command}, o);
    EXPECT_EQ(r.status, d.Status) << r.out << r.err;
  }
}

// The configure step of the README's build by hand: a library that is missing
// stops it with the package to install, and without GoogleTest the programs
// alone still configure.
TEST(DocumentedCommands, ConfigureNamesThePackageToInstall) {
  const struct {
    const char* What;
    // Pasted into the shell command without quotes, so that a row with two -D options is split
    // into two arguments.
    const char* Flags;
    int Status;
    // Three rows expect the same status 1, so only this text shows that the configure step stopped
    // at the intended library.
    const char* Says;
  } cases[] = {
      {"everything there", "", 0, "Build files have been written"},
      {"no GoogleTest", "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", 1, "libgtest-dev"},
      {"no GoogleTest, programs only", "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DKVT_TESTS=OFF", 0,
       "Build files have been written"},
      {"no ncurses", "-DCMAKE_DISABLE_FIND_PACKAGE_Curses=ON", 1, "libncurses-dev"},
      {"no HTTP library", "-DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON", 1, "libcpp-httplib-dev"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // CMake keeps -D values in the cache of the build folder; a shared folder would carry a
    // disabled package over into the following cases.
    TempDir dir;
    // CMake reports errors on stderr; 2>&1 brings them into r.out, the only stream searched below.
    const std::string command =
        "cmake -S '" + std::string(KVT_TEST_SOURCE_DIR) + "' -B '" + (dir / "build") + "' " + c.Flags + " 2>&1";
    const RunResult r = testing::Run("/bin/sh", {"-c", command});
    EXPECT_EQ(r.status, c.Status) << r.out;
    EXPECT_NE(r.out.find(c.Says), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace kvt::e2e

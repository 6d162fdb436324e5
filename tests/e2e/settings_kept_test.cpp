// The service program only reads the shared settings file: no end of a run,
// an error, a signal or a normal end, rewrites it or creates it.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>

#include "e2e_rig.h"

namespace kvt::e2e {
namespace {

namespace fs = std::filesystem;

// Not in the form a save writes (blanks, a short file, text after "%"), so
// any rewrite shows.
const char kSettings[] = "1 4 \r\n  BAZA\\MY.DAT\r\n0\r\n%\r\nnotes of the user\r\n";

enum class End { Exit, Signal };

struct RunCase {
  const char* what;
  End end;
  Strings args;
  Strings exchange;  // stnsim options; empty: COM1 is a device that does not exist
  int status;        // of an Exit run
};

class SettingsKept : public ::testing::TestWithParam<bool> {};

TEST_P(SettingsKept, NoRunTouchesTheFile) {
  const bool fileThere = GetParam();
  const RunCase cases[] = {
      {"command-line error", End::Exit, {"/n:1", "/r:9"}, {}, 3},
      {"no port", End::Exit, {"/n:0", "/a"}, {}, 3},
      {"missing device", End::Exit, {"/n:1", "/a"}, {}, 4},
      {"SIGTERM while the exchange is silent", End::Signal, {"/n:1", "/a"}, {"--fault", "silence:any:1:0"}, 0},
      {"status shown", End::Exit, {"/n:1", "/s:19200", "/a"}, {"--speed", "19200"}, 0},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directory(dir / "baza");
    const std::string file = dir / "baza/Tables.cfg";
    if (fileThere) Spit(file, kSettings);
    const auto before = fileThere ? fs::last_write_time(file) : fs::file_time_type{};

    std::unique_ptr<Exchange> x;
    std::string com1 = dir / "ttyUSB9";
    if (!c.exchange.empty()) {
      x = std::make_unique<Exchange>(dir.path, c.exchange);
      ASSERT_TRUE(x->Started());
      com1 = x->Slave();
    }
    if (c.end == End::Exit) {
      const RunResult r = Serv(dir.path, com1, c.args);
      EXPECT_EQ(r.status, c.status) << r.out << r.err;
    } else {
      RunOptions o;
      o.cwd = dir.path;
      o.env = {{"KVT_COM1", com1}};
      testing::Child serv;
      ASSERT_TRUE(serv.Start(Bin("stnserv"), c.args, o));
      ASSERT_TRUE(x->WaitForRequest()) << "the run reached the line";
      serv.Signal(SIGTERM);
      EXPECT_EQ(serv.Wait(5000), 128 + SIGTERM);
    }
    if (fileThere) {
      EXPECT_EQ(Slurp(file), kSettings);
      EXPECT_EQ(fs::last_write_time(file), before);
    } else {
      EXPECT_FALSE(fs::exists(file));
    }
    std::size_t entries = 0;
    for (const auto& e : fs::directory_iterator(dir / "baza")) entries += e.path().filename() != "Tables.cfg";
    EXPECT_EQ(entries, 0u) << "a file left beside the settings";
  }
}

INSTANTIATE_TEST_SUITE_P(FileThereOrNot, SettingsKept, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Existing" : "Missing"; });

}  // namespace
}  // namespace kvt::e2e

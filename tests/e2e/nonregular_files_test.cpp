// Outputs that are not regular files: a listing or import text may go to a
// pipe, a FIFO with a reader or a character device, and the run ends
// normally with every record there; a FIFO without a reader is an open
// error at once, with the reason. The database must be a regular file, and
// a settings file that is a FIFO is read as a missing one: none of them may
// hold the program (and the port) in an open that never returns.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "call_expect.h"
#include "e2e_rig.h"

namespace kvt::e2e {
namespace {

constexpr int kQuickMs = 10000;  // far more than any of these runs needs

std::string ImportText(const std::vector<Bytes>& buffer) {
  std::string text;
  for (const Bytes& r : buffer) text += ImportLine(DecodeCall(r, {1, 1, 6}), {1, 1, 6}) + "\r\n";
  return text;
}

// Reads a FIFO to its end in a thread, as a program the listing is sent to.
class FifoReader {
 public:
  explicit FifoReader(const std::string& path) {
    thread_ = std::thread([this, path] {
      const int fd = open(path.c_str(), O_RDONLY);
      if (fd < 0) return;
      char buf[4096];
      for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text_.append(buf, static_cast<std::size_t>(n));
      close(fd);
    });
  }
  std::string Finish() {
    thread_.join();
    return text_;
  }

 private:
  std::thread thread_;
  std::string text_;
};

// The import text to standard output (a pipe to the test) and to /dev/null,
// a character device: every record taken, the run ends normally.
TEST(NonRegularFiles, ImportTextToAPipeOrADevice) {
  for (const char* out : {"/dev/stdout", "/dev/null"}) {
    SCOPED_TRACE(out);
    TempDir dir;
    Exchange x(dir.path, {"--speed", "19200", "--records", "6"});
    ASSERT_TRUE(x.Started());
    const RunResult r = Serv(dir.path, x.Slave(), {"/n:1", "/s:19200", "/b:3", std::string("/o:") + out}, kQuickMs);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    ASSERT_EQ(x.Stop(), 0);
    EXPECT_TRUE(x.Kept().empty());
    if (std::string(out) == "/dev/stdout") {
      EXPECT_EQ(r.out, ImportText(x.Original()));
    }
  }
}

TEST(NonRegularFiles, ListingIntoAFifoWithAReader) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "kvt_dat.txt").c_str(), 0600), 0);
  Exchange x(dir.path, {"--speed", "19200", "--records", "5"});
  ASSERT_TRUE(x.Started());
  FifoReader reader(dir / "kvt_dat.txt");
  const RunResult r = Serv(dir.path, x.Slave(), {"/n:1", "/s:19200", "/b:2"}, kQuickMs);
  const std::string got = reader.Finish();
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  ASSERT_EQ(x.Stop(), 0);
  EXPECT_TRUE(x.Kept().empty());
  const Strings lines = CrLfLines(got);
  ASSERT_EQ(lines.size(), 3u + 5u) << got;
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_EQ(lines[3 + i], ListingLine(DecodeCall(x.Original()[i], {1, 1, 6}), {1, 1, 6}));
}

// Outputs that cannot be taken end the run at once with the output's open
// error, before anything is fetched; a FIFO is never opened for reading and
// writing, which would stand in for its missing reader.
TEST(NonRegularFiles, OutputsRefusedAtOnce) {
  const char* kNoReader =
      "Stnserv: не открыть kvt_dat.txt: No such device or address; у канала FIFO нет читателя: сначала запустите "
      "программу, которая его читает\n";
  struct Case {
    const char* Kind;
    const char* Out;  // made a FIFO without a reader
    int Status;
    const char* Message;
    const char* Reason;  // on standard error
  } cases[] = {
      {"/b:3", "kvt_dat.txt", 31, "\nStnserv -- Не открыть файл kvt_dat.txt\n", kNoReader},
      {"/b:2", "kvt_dat.txt", 31, "\nStnserv -- Не открыть файл kvt_dat.txt\n", kNoReader},
      {"/b:1", "ats.dbf", 41, "\nStnserv -- Ошибка открытия базы ats.dbf\n",
       "Stnserv: не открыть ats.dbf: база должна быть обычным файлом\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Kind);
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / c.Out).c_str(), 0600), 0);
    Exchange x(dir.path, {"--speed", "19200", "--records", "5"});
    ASSERT_TRUE(x.Started());
    const RunResult r = Serv(dir.path, x.Slave(), {"/n:1", "/s:19200", c.Kind, std::string("/o:") + c.Out}, kQuickMs);
    EXPECT_EQ(r.status, c.Status) << r.out << r.err;
    EXPECT_EQ(r.out, c.Message);
    EXPECT_EQ(WithoutDownloadLine(r.err), c.Reason);
    ASSERT_EQ(x.Stop(), 0);
    EXPECT_EQ(x.Kept(), x.Original());
    const Strings requests = x.Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "02"), 0);
  }
}

// A settings file that is a FIFO is read as a missing one: the defaults.
TEST(NonRegularFiles, SettingsFileThatIsAFifo) {
  TempDir dir;
  std::filesystem::create_directory(dir / "baza");
  ASSERT_EQ(mkfifo((dir / "baza/Tables.cfg").c_str(), 0600), 0);
  Exchange x(dir.path, {"--speed", "19200", "--records", "2"});
  ASSERT_TRUE(x.Started());
  const RunResult r = Serv(dir.path, x.Slave(), {"/n:1", "/s:19200", "/b:3"}, kQuickMs);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  ASSERT_EQ(x.Stop(), 0);
  EXPECT_TRUE(x.Kept().empty());
}

// Every file the programs create is made for reading and writing by all and
// left to the umask: an operator and a cron user sharing a group (umask 002)
// can both write the outputs.
TEST(NonRegularFiles, CreatedFilesFollowTheUmask) {
  for (const char* mask : {"002", "077"}) {
    SCOPED_TRACE(std::string("umask ") + mask);
    const mode_t expected = 0666 & ~static_cast<mode_t>(std::stoi(mask, nullptr, 8));
    TempDir dir;
    std::filesystem::create_directory(dir / "baza");
    RunOptions o;
    o.cwd = dir.path;
    o.env = {{"MASK", mask}};
    o.timeoutMs = kQuickMs;
    const std::string inUmask = "umask $MASK && exec \"$@\"";
    EXPECT_EQ(testing::Run("/bin/sh", {"-c", inUmask, "sh", Bin("mkcalldb"), "baza/ats.dbf"}, o).status, 0);
    // The database of linked stations with its program-number list, the
    // import text of a single one.
    for (const char* model : {"2", "1"}) {
      Exchange x(dir.path, {"--speed", "19200", "--model", model, "--records", "2"});
      ASSERT_TRUE(x.Started());
      o.env = {{"KVT_COM1", x.Slave()}, {"MASK", mask}};
      const char* kind = *model == '2' ? "/b:1" : "/b:3";
      const RunResult r = testing::Run("/bin/sh", {"-c", inUmask, "sh", HurriedServ(), "/n:1", "/s:19200", kind}, o);
      EXPECT_EQ(r.status, 0) << kind << r.out;
      ASSERT_EQ(x.Stop(), 0);
      std::filesystem::remove(x.State());
    }
    for (const char* file : {"baza/ats.dbf", "Prnom.tmp", "kvt_dat.txt"}) {
      struct stat st {};
      ASSERT_EQ(stat((dir / file).c_str(), &st), 0) << file;
      EXPECT_EQ(st.st_mode & 0777, expected) << file;
    }
  }
}

}  // namespace
}  // namespace kvt::e2e

// Two downloads into one output at the same time, from two exchanges: the
// output is held for a whole run, so the second waits and then stores after
// the first. Every record of both exchanges is there, once, each run's records
// together; a reader sees the hold, and a run that cannot get the output in
// time ends with the output's open error having fetched nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "call_expect.h"
#include "e2e_rig.h"
#include "support/dbf_reader.h"

namespace kvt::e2e {
namespace {

const char* OutputOf(int kind) { return kind == 1 ? "baza/ats.dbf" : "kvt_dat.txt"; }

// The records of one run as the output holds them, one text each.
Strings Expected(const std::vector<Bytes>& calls, int kind) {
  const Installation at;
  Strings out;
  for (const Bytes& r : calls) {
    const CallFields f = DecodeCall(r, at);
    if (kind == 1) {
      std::string joined;
      for (const std::string& field : DatabaseFields(f, at)) joined += field + "|";
      out.push_back(joined);
    } else {
      out.push_back(kind == 2 ? ListingLine(f, at) : ImportLine(f, at));
    }
  }
  return out;
}

// The output as runs of records: the database as one run; the listing split
// at each run's header (an empty line, the date line, the column line); the
// import text as one run.
std::vector<Strings> StoredRuns(const std::string& dir, int kind) {
  std::vector<Strings> runs;
  if (kind == 1) {
    const testing::DbfContents db = testing::ReadWithDbfread(dir + "/baza/ats.dbf");
    EXPECT_TRUE(db.Ok);
    EXPECT_EQ(db.HeaderRecords, static_cast<int>(db.Records.size()));
    runs.emplace_back();
    for (const auto& fields : db.Records) {
      std::string joined;
      for (const std::string& f : fields) joined += f + "|";
      runs.back().push_back(joined);
    }
    return runs;
  }
  const Strings lines = CrLfLines(Slurp(dir + "/kvt_dat.txt"));
  if (kind == 3) return {lines};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty() && i + 2 < lines.size() && Utf8(lines[i + 1]).find("Данные на") != std::string::npos) {
      runs.emplace_back();
      i += 2;
    } else if (!runs.empty()) {
      runs.back().push_back(lines[i]);
    } else {
      ADD_FAILURE() << "a record before the first header: " << lines[i];
    }
  }
  return runs;
}

// What a reader sees of the output: true while some program holds a lock on
// it that keeps a reader's read lock out.
bool HeldAgainstReaders(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock fl {};
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  const bool held = fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  close(fd);
  return held;
}

RunOptions ServOptions(const std::string& cwd, const std::string& com1) {
  RunOptions o;
  o.cwd = cwd;
  o.env = {{"KVT_COM1", com1}, {"LANG", "C.UTF-8"}};
  return o;
}

TEST(OutputLock, TwoDownloadsAtOnceStoreEveryRecordOnce) {
  for (int kind : {1, 2, 3}) {
    SCOPED_TRACE("/b:" + std::to_string(kind));
    TempDir dir;
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "b");
    std::filesystem::create_directory(dir / "baza");
    if (kind == 1) {
      ASSERT_TRUE(MakeDatabase(dir.path, "baza/ats.dbf"));
    }
    Exchange a(dir / "a", {"--speed", "19200", "--records", "120", "--seed", "21"});
    Exchange b(dir / "b", {"--speed", "19200", "--records", "120", "--seed", "22"});
    ASSERT_TRUE(a.Started() && b.Started());

    const Strings args = {"/n:1", "/s:19200", "/b:" + std::to_string(kind)};
    testing::Child first, second;
    ASSERT_TRUE(first.Start(Bin("stnserv"), args, ServOptions(dir.path, a.Slave())));
    ASSERT_TRUE(second.Start(Bin("stnserv"), args, ServOptions(dir.path, b.Slave())));
    bool seen = false;
    const long deadline = testing::NowMsec() + 30000;
    while (first.Pid() > 0 && testing::NowMsec() < deadline) {
      seen = seen || HeldAgainstReaders(dir / OutputOf(kind));
      if (first.Wait(10) >= 0) break;
    }
    EXPECT_EQ(first.Wait(30000), 0) << first.Out() << first.Err();
    EXPECT_EQ(second.Wait(30000), 0) << second.Out() << second.Err();
    EXPECT_TRUE(seen) << "a reader never saw the output held";
    EXPECT_EQ(first.Out() + second.Out(), "");
    ASSERT_EQ(a.Stop(), 0);
    ASSERT_EQ(b.Stop(), 0);
    EXPECT_TRUE(a.Kept().empty());
    EXPECT_TRUE(b.Kept().empty());

    const Strings fromA = Expected(a.Original(), kind), fromB = Expected(b.Original(), kind);
    ASSERT_EQ(fromA.size(), 120u);
    std::vector<Strings> runs = StoredRuns(dir.path, kind);
    if (kind != 2) {  // one run of records: A's then B's, or B's then A's
      ASSERT_EQ(runs.size(), 1u);
      ASSERT_EQ(runs[0].size(), 240u);
      runs = {Strings(runs[0].begin(), runs[0].begin() + 120), Strings(runs[0].begin() + 120, runs[0].end())};
    }
    ASSERT_EQ(runs.size(), 2u);
    if (runs[0] != fromA) std::swap(runs[0], runs[1]);
    EXPECT_EQ(runs[0], fromA);
    EXPECT_EQ(runs[1], fromB);
  }
}

// A reader holds the output with a read lock for longer than a run waits
// (here 1 s): the run ends with the output's open error and the reason, and
// has asked the exchange for no record.
TEST(OutputLock, HeldTooLongEndsWithTheOpenErrorHavingFetchedNothing) {
  struct Case {
    int Kind;
    int Status;
    const char* Out;
  } cases[] = {
      {1, 41, "\nStnserv -- Ошибка открытия базы baza\\ats.dbf\n"},
      {2, 31, "\nStnserv -- Не открыть файл kvt_dat.txt\n"},
      {3, 31, "\nStnserv -- Не открыть файл kvt_dat.txt\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("/b:" + std::to_string(c.Kind));
    TempDir dir;
    std::filesystem::create_directory(dir / "baza");
    if (c.Kind == 1) {
      ASSERT_TRUE(MakeDatabase(dir.path, "baza/ats.dbf"));
    } else {
      Spit(dir / "kvt_dat.txt", "earlier\r\n");
    }
    const int reader = open((dir / OutputOf(c.Kind)).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(reader, F_OFD_SETLK, &fl), 0);
    const std::string before = Slurp(dir / OutputOf(c.Kind));

    Exchange x(dir.path, {"--speed", "19200", "--records", "5"});
    ASSERT_TRUE(x.Started());
    RunOptions o = ServOptions(dir.path, x.Slave());
    o.env.push_back({"KVT_LOCK_WAIT", "1"});
    const long start = testing::NowMsec();
    const RunResult r = testing::Run(Bin("stnserv"), {"/n:1", "/b:" + std::to_string(c.Kind)}, o);
    const long took = testing::NowMsec() - start;
    close(reader);
    EXPECT_EQ(r.status, c.Status);
    EXPECT_EQ(r.out, c.Out);
    EXPECT_NE(r.err.find("занят другой загрузкой"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("сохранено записей: 0"), std::string::npos) << r.err;
    EXPECT_GE(took, 900);
    EXPECT_EQ(Slurp(dir / OutputOf(c.Kind)), before);
    ASSERT_EQ(x.Stop(), 0);
    EXPECT_EQ(x.Kept(), x.Original());
    const Strings requests = x.Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "02"), 0);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "03"), 0);
  }
}

}  // namespace
}  // namespace kvt::e2e

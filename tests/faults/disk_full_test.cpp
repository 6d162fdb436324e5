// A download onto a full disk: the output file has room for its first 4096
// bytes only, on a small memory file system filled up beside it (as root, in
// a private mount namespace), or under a file-size limit. The run ends
// with the output's write error and the file name, what the file held before
// is untouched, the records that fitted follow it whole, and the record that
// did not fit stays in the exchange with all after it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "dbase/database.h"
#include "exchange_run.h"
#include "support/small_disk.h"

namespace kvt::faults {
namespace {

constexpr int kRoom = 4096;  // one page of the file system: the output file's first

// Runs the command given after its arguments in the folder work, on a 64 KiB
// file system that holds a copy of work's files and a filler taking every
// free page; the files are copied back at the end. Exit status 99: no mount.
constexpr const char* kOnFullTmpfs = R"(work=$1; disk=$2; shift 2
mount -t tmpfs -o size=64k kvt-full "$disk" || exit 99
cp -p "$work"/* "$disk"/ && cd "$disk" || exit 99
cat /dev/zero >filler 2>/dev/null
"$@"; status=$?
rm -f filler; cp -p "$disk"/* "$work"/; exit $status)";

// The same room through a file-size limit, as a shell or a quota sets it:
// the program itself must keep the signal of the limit from ending it.
constexpr const char* kUnderSizeLimit = R"(cd "$1" && shift 2 && exec "$@")";

// The wrapper for RunAgainst: stnserv then runs in work with the room above.
Strings FullDisk(const testing::TempDir& dir, const std::string& work) {
  std::filesystem::create_directory(dir / "disk");
  return {"/usr/bin/unshare", "-m", "/bin/sh", "-c", kOnFullTmpfs, "sh", work, dir / "disk"};
}

Strings SizeLimit(const std::string& work) {
  return {"/usr/bin/prlimit", "--fsize=" + std::to_string(kRoom), "/bin/sh", "-c", kUnderSizeLimit, "sh", work, "-"};
}

// Earlier contents of the output, leaving room for about ten records.
void WriteEarlierOutput(int16_t kind, const std::string& path) {
  if (kind == stnserv::OUT_DBASE) {
    ASSERT_TRUE(dbase::CreateDatabase(path, dbase::CallDatabaseFields(false)));
    dbase::Database db;
    ASSERT_TRUE(db.Open(path));
    for (int i = 0; i < 60; ++i) {
      ASSERT_TRUE(db.AppendBlank() && db.PutField("DATE", "01.01.99") && db.PutField("TLF", std::to_string(i)) &&
                  db.WriteRecord());
    }
    ASSERT_TRUE(db.Close());
  } else {
    std::ofstream f(path, std::ios::binary);
    for (int i = 0; i < 45; ++i) f << "earlier run " << std::string(56, '-') << i % 10 << "\r\n";
  }
}

struct DiskFull {
  int16_t Kind;
  const char* Out;
  const char* Message;  // UTF-8
  bool Limit;           // a file-size limit rather than a full file system
};

class OntoAFullDisk : public ::testing::TestWithParam<DiskFull> {};

TEST_P(OntoAFullDisk, EndsWithTheWriteErrorAndKeepsWhatWasStored) {
  const DiskFull& c = GetParam();
  testing::TempDir dir;
  if (!c.Limit && !testing::TmpfsUsable(dir)) GTEST_SKIP() << "no private mount of a small file system here";
  const std::string work = dir / "work";
  std::filesystem::create_directory(work);
  const std::string path = work + "/" + c.Out;
  WriteEarlierOutput(c.Kind, path);
  if (::testing::Test::HasFatalFailure()) return;
  const std::string before = Slurp(path);
  const Strings earlier = c.Kind == stnserv::OUT_DBASE ? StoredRecords(c.Kind, path) : Strings{};

  Exchange x;
  x.Records = 20;
  const RunResult r = RunAgainst(x, dir, {"/n:1", "/b:" + std::to_string(c.Kind), std::string("/o:") + c.Out},
                                 c.Limit ? SizeLimit(work) : FullDisk(dir, work));
  EXPECT_EQ(r.Status, c.Kind == stnserv::OUT_DBASE ? 44 : 34) << r.Console;
  EXPECT_NE(r.Console.find(std::string("\nStnserv -- ") + c.Message + " " + c.Out + "\n"), std::string::npos)
      << r.Console;
  // The reason in the user's language.
  EXPECT_NE(r.Console.find(c.Limit ? "превышен предел размера файла" : "нет места на диске"), std::string::npos)
      << r.Console;

  const Strings given = GivenUp(r);
  EXPECT_GT(given.size(), 0u);
  EXPECT_LT(given.size(), r.Held.size());
  const std::string after = Slurp(path);
  EXPECT_LE(after.size(), static_cast<std::size_t>(kRoom));
  if (c.Kind == stnserv::OUT_DBASE) {
    Strings expected = earlier;
    for (const std::string& line : ExpectedRecords(x, c.Kind, given)) expected.push_back(line);
    EXPECT_EQ(StoredRecords(c.Kind, path), expected);
  } else {
    ASSERT_EQ(after.substr(0, before.size()), before);
    EXPECT_EQ(TextRecords(c.Kind, after.substr(before.size())), ExpectedRecords(x, c.Kind, given));
  }
}

INSTANTIATE_TEST_SUITE_P(Download, OntoAFullDisk,
                         ::testing::Values(DiskFull{stnserv::OUT_DBASE, "ats.dbf", "Ошибка записи в базу", false},
                                           DiskFull{stnserv::OUT_LISTING, "kvt_dat.txt", "Ошибка записи в файл", false},
                                           DiskFull{stnserv::OUT_IMPORT, "kvt_dat.txt", "Ошибка записи в файл", false},
                                           DiskFull{stnserv::OUT_DBASE, "ats.dbf", "Ошибка записи в базу", true},
                                           DiskFull{stnserv::OUT_LISTING, "kvt_dat.txt", "Ошибка записи в файл", true},
                                           DiskFull{stnserv::OUT_IMPORT, "kvt_dat.txt", "Ошибка записи в файл", true}),
                         [](const ::testing::TestParamInfo<DiskFull>& info) {
                           const char* kind = info.param.Kind == stnserv::OUT_DBASE     ? "database"
                                              : info.param.Kind == stnserv::OUT_LISTING ? "listing"
                                                                                        : "import";
                           return std::string(kind) + (info.param.Limit ? "_sizeLimit" : "_fullDisk");
                         });

}  // namespace
}  // namespace kvt::faults

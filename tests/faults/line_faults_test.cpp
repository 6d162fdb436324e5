// Faults on the line between stnserv and the exchange (stnsim on a pseudo-
// terminal): a single fault is got over by the repetitions and the download
// is whole; a lasting fault ends the run with code 4 and the step's detail.
// Either way the output holds exactly the records the exchange gave up, and
// the exchange still holds every other one.
#include <gtest/gtest.h>

#include <filesystem>

#include "exchange_run.h"

namespace kvt::faults {
namespace {

constexpr int kAll = -1;

struct LineFault {
  const char* Name;
  uint8_t Model;
  Strings Faults;      // stnsim --fault rules
  int16_t Kind;        // /b value; 0: /t alone
  int Status;          // exit status
  const char* Detail;  // of the "Ошибка COM" message (status 4)
  int GivenUp;         // entries of the exchange's buffer given up, kAll = every one
};

const LineFault kCases[] = {
    // Repetitions get over a single fault.
    {"stray bytes before a record", 1, {"stray:03:2"}, 3, 0, nullptr, kAll},
    {"record cut in the middle", 1, {"cut:03:2"}, 3, 0, nullptr, kAll},
    {"silence after the length byte", 1, {"lengthonly:03:2"}, 1, 0, nullptr, kAll},
    {"wrong checksum on the first fetch 02", 1, {"checksum:02"}, 3, 0, nullptr, kAll},
    {"wrong checksum on a later fetch 03", 1, {"checksum:03:4"}, 2, 0, nullptr, kAll},
    {"wrong checksum on the station select 84", 2, {"checksum:84:2"}, 1, 0, nullptr, kAll},
    {"wrong checksum on the number table 4001", 2, {"checksum:4001"}, 1, 0, nullptr, kAll},
    {"wrong checksum on the clock 85", 1, {"checksum:85"}, 0, 0, nullptr, 0},
    // The identification is asked once only.
    {"wrong checksum on the identification 01", 1, {"checksum:01"}, 3, 4, ": статус", 0},
    // Lasting faults.
    {"first fetch always garbled", 1, {"checksum:02:1:0"}, 3, 4, "", 0},
    {"records garbled from the fourth on", 1, {"checksum:03:3:0", "checksum:02:2:0"}, 1, 4, "", 3},
    {"stray bytes from the third record on", 1, {"stray:03:2:0", "stray:02:2:0"}, 3, 4, "", 2},
    {"records cut from the third on", 1, {"cut:03:2:0", "cut:02:2:0"}, 2, 4, "", 2},
    {"silence after the length byte from the second record on",
     1,
     {"lengthonly:03:1:0", "lengthonly:02:2:0"},
     1,
     4,
     "",
     1},
    {"station select always garbled", 2, {"checksum:84:1:0"}, 1, 4, "", 0},
    {"second number table always garbled", 2, {"checksum:4001:2:0"}, 1, 4, "", 0},
    {"clock always garbled", 1, {"checksum:85:1:0"}, 0, 4, ": время", 0},
    // The pseudo-terminal closed.
    {"exchange vanishes in the middle of a download", 1, {"vanish:03:3"}, 1, 4, "", 3},
    {"exchange vanishes in the middle of a listing", 3, {"vanish:03:2"}, 2, 4, "", 2},
    {"exchange vanishes during the number tables", 2, {"vanish:4001:2"}, 1, 4, "", 0},
};

void PrintTo(const LineFault& c, std::ostream* os) { *os << c.Name; }

class LineFaults : public ::testing::TestWithParam<LineFault> {};

std::string CaseName(const ::testing::TestParamInfo<LineFault>& info) {
  std::string name;
  for (const char* p = info.param.Name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

TEST_P(LineFaults, EndWithTheirCodeAndLoseNoRecord) {
  const LineFault& c = GetParam();
  testing::TempDir dir;
  Exchange x;
  x.Model = c.Model;
  x.Faults = c.Faults;
  Strings args = {"/n:1"};
  std::string out;
  if (c.Kind == 0) {
    args.push_back("/t");
  } else {
    out = c.Kind == stnserv::OUT_DBASE ? "ats.dbf" : "kvt_dat.txt";
    args.insert(args.end(), {"/b:" + std::to_string(c.Kind), "/o:" + out});
    if (c.Kind == stnserv::OUT_DBASE) {
      ASSERT_TRUE(dbase::CreateDatabase(dir / out, dbase::CallDatabaseFields(false)));
    }
  }

  const RunResult r = RunAgainst(x, dir, args);
  EXPECT_EQ(r.Status, c.Status) << r.Console;
  if (c.Detail) {
    EXPECT_NE(r.Console.find(std::string("\nStnserv -- Ошибка COM ") + c.Detail + "\n"), std::string::npos)
        << r.Console;
  }
  ASSERT_GT(r.Held.size(), 3u);
  const Strings given = GivenUp(r);
  EXPECT_EQ(given.size(), c.GivenUp == kAll ? r.Held.size() : static_cast<std::size_t>(c.GivenUp));
  if (c.Kind != 0) {
    EXPECT_EQ(StoredRecords(c.Kind, dir / out), ExpectedRecords(x, c.Kind, given));
  }
  // The number list is there only when it was complete.
  if (c.Model > 1 && c.Kind == stnserv::OUT_DBASE) {
    EXPECT_EQ(std::filesystem::exists(dir / "Prnom.tmp"), c.Status == 0 || c.GivenUp > 0);
  }
}

INSTANTIATE_TEST_SUITE_P(OnTheLine, LineFaults, ::testing::ValuesIn(kCases), CaseName);

// A run that ends on a link error says why on standard error, after the
// message: an exchange that does not answer, answers that arrive garbled, and
// a line that went away are told apart.
TEST(LineFaultReasons, ToldAfterTheMessage) {
  const struct {
    Strings faults;  // a repeated fetch asks with 02
    const char* reason;
  } cases[] = {
      {{"silence:02:1:0"}, "станция не ответила вовремя"},
      {{"checksum:03:2:0", "checksum:02:2:0"}, "неверная контрольная сумма ответа станции"},
      {{"vanish:03:2"}, "линия к станции пропала"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    testing::TempDir dir;
    Exchange x;
    x.Faults = c.faults;
    const RunResult r = RunAgainst(x, dir, {"/n:1", "/b:3"});
    EXPECT_EQ(r.Status, 4);
    const std::string message = "\nStnserv -- Ошибка COM \n";
    const std::size_t at = r.Console.find(message);
    ASSERT_NE(at, std::string::npos) << r.Console;
    // The download's summary comes first, the reason last.
    const std::string rest = r.Console.substr(at + message.size());
    ASSERT_EQ(std::count(rest.begin(), rest.end(), '\n'), 2) << rest;
    EXPECT_EQ(rest.rfind("Stnserv: загрузка не закончена", 20), 20u) << rest;
    const std::string reason = rest.substr(rest.find('\n') + 1);
    EXPECT_EQ(reason.rfind("COM1 (", 0), 0u) << rest;
    EXPECT_NE(reason.find(std::string("): ") + c.reason), std::string::npos) << rest;
  }
}

}  // namespace
}  // namespace kvt::faults

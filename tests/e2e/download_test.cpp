// Downloads through the pseudo-terminal: every model into every output, the
// files compared byte for byte with what the exchange held; the empty buffer;
// an exchange that falls silent in the middle; outputs that cannot be opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "call_expect.h"
#include "e2e_rig.h"
#include "support/dbf_reader.h"

namespace kvt::e2e {
namespace {

using testing::ReadWithDbfread;

std::string DataFile(const std::string& name) { return std::string(KVT_TEST_SOURCE_DIR) + "/tests/e2e/data/" + name; }

std::vector<Bytes> Calls(const std::vector<Bytes>& buffer) {
  std::vector<Bytes> calls;
  for (const Bytes& r : buffer)
    if (!IsMarker(r)) calls.push_back(r);
  return calls;
}

std::string ExpectedImport(const std::vector<Bytes>& calls, const Installation& at) {
  std::string text;
  for (const Bytes& r : calls) text += ImportLine(DecodeCall(r, at), at) + "\r\n";
  return text;
}

std::string ExpectedListingRecords(const std::vector<Bytes>& calls, const Installation& at) {
  std::string text;
  for (const Bytes& r : calls) text += ListingLine(DecodeCall(r, at), at) + "\r\n";
  return text;
}

// Checks the listing's three header lines, stamped with the PC clock between
// from and to, and returns what follows them.
std::string AfterListingHeader(const std::string& text, std::time_t from, std::time_t to) {
  const Strings lines = CrLfLines(text);
  EXPECT_GE(lines.size(), 3u);
  if (lines.size() < 3) return {};
  EXPECT_EQ(lines[0], "");
  const std::string title = "       Данные на  ";
  const std::string stamped = Utf8(lines[1]);
  EXPECT_EQ(stamped.substr(0, title.size()), title);
  std::tm tm{};
  char tail = 0;
  EXPECT_EQ(std::sscanf(stamped.c_str() + title.size(), "%2d-%2d-%4d %2d:%2d:%2d%c", &tm.tm_mday, &tm.tm_mon,
                        &tm.tm_year, &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &tail),
            6)
      << stamped;
  tm.tm_mon -= 1;
  tm.tm_year -= 1900;
  tm.tm_isdst = -1;
  const std::time_t at = std::mktime(&tm);
  EXPECT_TRUE(at >= from && at <= to) << stamped;
  EXPECT_EQ(Utf8(lines[2]), "       Начало         Продолжит   Абонент      СЛ     Номер");
  std::size_t offset = 0;
  for (int i = 0; i < 3; ++i) offset = text.find("\r\n", offset) + 2;
  return text.substr(offset);
}

// The number tables the exchange keeps in its state file, station by station.
Bytes NumberTable(const std::string& stateFile, int station) {
  const std::string tag = "numbers " + std::to_string(station);
  for (const std::string& line : CrLfLines(Slurp(stateFile))) {
    if (line.rfind(tag, 0) != 0) continue;
    Bytes table;
    EXPECT_TRUE(ParseHex(line.substr(tag.size()), table)) << line;
    return table;
  }
  return {};
}

// Prnom.tmp: every entry of every present station's table, hardware numbers
// 200 + 100 k + j (420 + 4 k + j from entry 100 on) with the program numbers.
std::string ExpectedPrnom(const std::string& stateFile, int mask) {
  std::string text;
  for (int k = 0; k < 3; ++k) {
    if (!(mask & (1 << k))) continue;
    const Bytes table = NumberTable(stateFile, k);
    for (std::size_t j = 0; 2 * j < table.size(); ++j) {
      Bytes entry(11, 0);  // a model-2 record with the entry as its program number
      entry[8] = table[2 * j];
      entry[9] = 2 * j + 1 < table.size() ? table[2 * j + 1] : 0;
      const unsigned hardware = j < 100 ? 200 + 100 * k + j : 420 + 4 * k + j;
      text += Format("%3u", hardware) + " " + DecodeCall(entry, {2, 1, 6}).ProgramNumber + "\r\n";
    }
  }
  return text;
}

void ExpectDatabase(const std::string& path, const std::vector<Bytes>& calls, const Installation& at) {
  const testing::DbfContents db = ReadWithDbfread(path);
  ASSERT_TRUE(db.Ok) << path;
  EXPECT_EQ(db.HeaderRecords, static_cast<int>(calls.size()));
  ASSERT_EQ(db.Records.size(), calls.size());
  for (std::size_t i = 0; i < calls.size(); ++i)
    EXPECT_EQ(db.Records[i], DatabaseFields(DecodeCall(calls[i], at), at)) << "record " << i;
}

struct ModelCase {
  const char* Name;
  int Model;
  const char* Flags;
  int StationCount;
  const char* Records;
};

// Model 2 with stations 0 and 2 (an extra station column, a program-number
// list of stations 0 and 2); model 3 with all three (no station column).
const ModelCase kModels[] = {
    {"model1", 1, "0x08", 1, "model1.hex"},
    {"model2", 2, "0x05", 2, "model23.hex"},
    {"model3", 3, "0x07", 1, "model23.hex"},
};

class DownloadEachModel : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(DownloadEachModel, OutputHoldsExactlyWhatTheExchangeHeld) {
  const ModelCase& m = kModels[std::get<0>(GetParam())];
  const int kind = std::get<1>(GetParam());
  const Installation at{m.Model, m.StationCount, 6};
  TempDir dir;
  Exchange x(dir.path, {"--speed", "19200", "--model", std::to_string(m.Model), "--flags", m.Flags, "--records-file",
                        DataFile(m.Records)});
  ASSERT_TRUE(x.Started());
  if (kind == 1) {
    std::filesystem::create_directory(dir / "baza");
    ASSERT_TRUE(MakeDatabase(dir.path, "baza/ats.dbf"));
  }
  // An earlier, longer list: replaced when a new one is written, else left alone.
  const std::string oldPrnom(6000, 'x');
  Spit(dir / "Prnom.tmp", oldPrnom);

  // One run waits for real: a linked exchange's empty answer is asked again
  // for 82 ticks (4.5 s) before the buffer counts as empty.
  const bool waits = m.Model == 2 && kind == 1;
  const std::time_t before = std::time(nullptr);
  const long start = testing::NowMsec();
  const RunResult r = Serv(dir.path, x.Slave(), {"/n:1", "/s:19200", "/b:" + std::to_string(kind)}, 30000,
                           waits ? Bin("stnserv") : HurriedServ());
  const long took = testing::NowMsec() - start;
  const std::time_t after = std::time(nullptr);
  if (waits) {
    EXPECT_GE(took, 4500);
  }
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  ASSERT_EQ(x.Stop(), 0);
  EXPECT_TRUE(x.Kept().empty()) << x.Kept().size() << " records left in the exchange";

  const std::vector<Bytes> calls = Calls(x.Original());
  ASSERT_GT(calls.size(), 40u);
  if (kind == 1) {
    ExpectDatabase(dir / "baza/ats.dbf", calls, at);
  } else if (kind == 2) {
    EXPECT_EQ(AfterListingHeader(Slurp(dir / "kvt_dat.txt"), before, after), ExpectedListingRecords(calls, at));
  } else {
    EXPECT_EQ(Slurp(dir / "kvt_dat.txt"), ExpectedImport(calls, at));
  }
  const std::string prnom = Slurp(dir / "Prnom.tmp");
  if (kind == 1 && m.Model > 1) {
    const int mask = std::stoi(m.Flags, nullptr, 16);
    EXPECT_EQ(prnom, ExpectedPrnom(x.State(), mask));
    EXPECT_EQ(CrLfLines(prnom).size(), 104u * __builtin_popcount(mask));
  } else {
    EXPECT_EQ(prnom, oldPrnom);
  }

  // 0x02 first, then 0x03 for each answer; models 2 and 3 ask again for the
  // empty answer with 0x02 for a while.
  const Strings requests = x.Requests();
  auto fetch = std::find(requests.begin(), requests.end(), "02");
  ASSERT_NE(fetch, requests.end());
  const std::size_t answers = x.Original().size();
  ASSERT_GE(static_cast<std::size_t>(requests.end() - fetch), answers + 1);
  for (std::size_t i = 1; i <= answers; ++i) EXPECT_EQ(fetch[i], "03") << i;
  const Strings again(fetch + answers + 1, requests.end());
  if (m.Model == 1) {
    EXPECT_TRUE(again.empty());
  } else {
    EXPECT_GT(again.size(), 5u);
    EXPECT_EQ(std::count(again.begin(), again.end(), "02"), static_cast<long>(again.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(ThroughPseudoTerminal, DownloadEachModel,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Values(1, 2, 3)),
                         [](const auto& info) {
                           return std::string(kModels[std::get<0>(info.param)].Name) + "_b" +
                                  std::to_string(std::get<1>(info.param));
                         });

// An empty buffer: the listing gets its header and the run ends with code 2
// "Буфер пуст" after a pause; the database and the import text end normally.
TEST(Download, EmptyBuffer) {
  for (int kind : {1, 2, 3}) {
    SCOPED_TRACE("/b:" + std::to_string(kind));
    TempDir dir;
    Exchange x(dir.path, {"--records", "0"});
    ASSERT_TRUE(x.Started());
    if (kind == 1) {
      std::filesystem::create_directory(dir / "baza");
      ASSERT_TRUE(MakeDatabase(dir.path, "baza/ats.dbf"));
    }
    const std::time_t before = std::time(nullptr);
    const long start = testing::NowMsec();
    const RunResult r = Serv(dir.path, x.Slave(), {"/n:1", "/b:" + std::to_string(kind)});
    const long took = testing::NowMsec() - start;
    const std::time_t after = std::time(nullptr);
    if (kind == 2) {
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "\nStnserv -- Конец работы Буфер пуст\n");
      EXPECT_EQ(AfterListingHeader(Slurp(dir / "kvt_dat.txt"), before, after), "");
      EXPECT_GE(took, 1000);
    } else {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(r.out, "");
    }
    if (kind == 1) {
      EXPECT_EQ(ReadWithDbfread(dir / "baza/ats.dbf").HeaderRecords, 0);
    }
    if (kind == 3) {
      EXPECT_TRUE(std::filesystem::exists(dir / "kvt_dat.txt"));
      EXPECT_EQ(Slurp(dir / "kvt_dat.txt"), "");
    }
    x.Stop();
    EXPECT_EQ(x.Requests(), (Strings{"00", "01", "02"}));
  }
}

// The exchange falls silent at the fifth 0x03 (it has dropped the fourth
// record, stored by then) and stays silent to the repetitions with 0x02: the
// run ends with code 4, the output holds the five records stored, and the
// exchange keeps the rest, the record in hand included.
TEST(Download, ExchangeFallsSilentInTheMiddle) {
  for (int kind : {1, 2, 3}) {
    SCOPED_TRACE("/b:" + std::to_string(kind));
    TempDir dir;
    Exchange x(dir.path, {"--speed", "19200", "--records", "20", "--seed", "4", "--fault", "silence:03:5:0", "--fault",
                          "silence:02:2:0"});
    ASSERT_TRUE(x.Started());
    if (kind == 1) {
      std::filesystem::create_directory(dir / "baza");
      ASSERT_TRUE(MakeDatabase(dir.path, "baza/ats.dbf"));
    }
    const std::time_t before = std::time(nullptr);
    const RunResult r = Serv(dir.path, x.Slave(), {"/n:1", "/s:19200", "/b:" + std::to_string(kind)});
    const std::time_t after = std::time(nullptr);
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.out, "\nStnserv -- Ошибка COM \n");
    ASSERT_EQ(x.Stop(), 0);
    const std::vector<Bytes> all = x.Original();
    ASSERT_EQ(all.size(), 20u);
    const std::vector<Bytes> stored(all.begin(), all.begin() + 5), rest(all.begin() + 5, all.end());
    EXPECT_EQ(x.Kept(), rest);
    const Installation at;
    if (kind == 1) {
      ExpectDatabase(dir / "baza/ats.dbf", stored, at);
    } else if (kind == 2) {
      EXPECT_EQ(AfterListingHeader(Slurp(dir / "kvt_dat.txt"), before, after), ExpectedListingRecords(stored, at));
    } else {
      EXPECT_EQ(Slurp(dir / "kvt_dat.txt"), ExpectedImport(stored, at));
    }
    // Three attempts of the sixth fetch: 0x03, then 0x02 twice.
    const Strings requests = x.Requests();
    EXPECT_EQ(Strings(requests.end() - 3, requests.end()), (Strings{"03", "02", "02"}));
  }
}

// Outputs that cannot be opened end the run before anything is fetched: the
// exchange keeps every record.
TEST(Download, OutputThatCannotBeOpened) {
  struct Case {
    Strings Args;
    int Status;
    const char* Out;
  } cases[] = {
      {{"/b:1"}, 41, "\nStnserv -- Ошибка открытия базы baza\\ats.dbf\n"},
      {{"/b:3", "/o:nowhere\\calls.txt"}, 31, "\nStnserv -- Не открыть файл nowhere\\calls.txt\n"},
      {{"/b:2", "/o:nowhere\\calls.txt"}, 31, "\nStnserv -- Не открыть файл nowhere\\calls.txt\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args[0]);
    TempDir dir;
    Exchange x(dir.path, {"--speed", "19200", "--records", "5"});
    ASSERT_TRUE(x.Started());
    Strings args = {"/n:1"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const RunResult r = Serv(dir.path, x.Slave(), args);
    EXPECT_EQ(r.status, c.Status);
    EXPECT_EQ(r.out, c.Out);
    ASSERT_EQ(x.Stop(), 0);
    EXPECT_EQ(x.Kept(), x.Original());
    const Strings requests = x.Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "02"), 0);
  }
}

// /o names the output, found case-insensitively like a DOS name; a blank
// name is no name. With the extra check of the settings file the database is
// opened for each record, with the same result; the settings file is read,
// not rewritten.
TEST(Download, OutputNamesAndExtraCheck) {
  TempDir dir;
  std::filesystem::create_directories(dir / "Out");
  std::filesystem::create_directory(dir / "baza");
  ASSERT_TRUE(MakeDatabase(dir.path, "baza/ats.dbf"));
  std::string settings;
  for (int line = 1; line <= 28; ++line) settings += (line == 1 ? "1 4" : "0") + std::string("\r\n");
  settings += "1\r\n%\r\n";
  Spit(dir / "baza/Tables.cfg", settings);

  Exchange x(dir.path, {"--speed", "19200", "--records", "12", "--seed", "9"});
  ASSERT_TRUE(x.Started());
  const Installation at;
  RunResult r = Serv(dir.path, x.Slave(), {"/n:1", "/s:19200", "/b:3", "/o:OUT\\Calls.TXT"}, 30000, HurriedServ());
  EXPECT_EQ(r.status, 0) << r.out;
  const std::vector<Bytes> calls = x.Original();
  EXPECT_EQ(Slurp(dir / "Out/Calls.TXT"), ExpectedImport(calls, at));

  // The buffer is empty now; an empty name falls back to the database.
  r = Serv(dir.path, x.Slave(), {"/n:1", "/s:19200", "/b:1", "/o:   "}, 30000, HurriedServ());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ReadWithDbfread(dir / "baza/ats.dbf").HeaderRecords, 0);
  x.Stop();

  Exchange y(dir.path + "/Out", {"--speed", "19200", "--model", "2", "--flags", "0x07", "--records", "45"});
  ASSERT_TRUE(y.Started());
  r = Serv(dir.path, y.Slave(), {"/n:1", "/s:19200", "/b:1"}, 30000, HurriedServ());
  EXPECT_EQ(r.status, 0) << r.out;
  y.Stop();
  ExpectDatabase(dir / "baza/ats.dbf", Calls(y.Original()), {2, 3, 6});
  EXPECT_EQ(Slurp(dir / "baza/Tables.cfg"), settings);
}

}  // namespace
}  // namespace kvt::e2e

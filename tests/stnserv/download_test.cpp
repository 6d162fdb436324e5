#include "stnserv/download.h"

#include <gtest/gtest.h>

#include "clock/fake_clock.h"
#include "clock/ticks.h"
#include "dbase/call_db.h"
#include "serv_rig.h"
#include "text/cp866.h"

using namespace kvt;
using namespace kvt::testing;
using stnserv::Download;
using Strings = std::vector<std::string>;

namespace {

// The database as '|'-joined field texts, one line with CR LF per record.
std::string DatabaseDump(const std::string& path, int* headerCount = nullptr) {
  DbfContents c = ReadWithDbfread(path);
  EXPECT_TRUE(c.Ok) << path;
  if (headerCount) *headerCount = c.HeaderRecords;
  std::string out;
  for (const auto& rec : c.Records) {
    for (std::size_t i = 0; i < rec.size(); ++i) out += (i ? "|" : "") + rec[i];
    out += "\r\n";
  }
  return out;
}

// Checks the listing's header from the PC clock and returns the lines after it.
std::string AfterListingHeader(const std::string& text) {
  Strings lines = CrLfLines(text);
  EXPECT_GE(lines.size(), 3u);
  if (lines.size() < 3) return {};
  EXPECT_EQ(lines[0], "");
  const std::string title = "       Данные на  "_cp;
  EXPECT_EQ(lines[1].substr(0, title.size()), title);
  EXPECT_EQ(lines[1].size(), title.size() + 19);  // dd-mm-yyyy hh:mm:ss
  EXPECT_EQ(lines[2], "       Начало         Продолжит   Абонент      СЛ     Номер"_cp);
  std::size_t at = 0;
  for (int i = 0; i < 3; ++i) at = text.find("\r\n", at) + 2;
  return text.substr(at);
}

struct ModelCase {
  uint8_t Model;
  uint8_t Flags;
  int16_t Stations;
  const char* Records;
  const char* Prefix;
};

const ModelCase kModels[] = {
    {1, 0x08, 1, "model1.hex", "model1"},
    {2, 0x07, 3, "model23.hex", "model2"},
    {3, 0x07, 1, "model23.hex", "model3"},
};

class DownloadEachModel : public ::testing::TestWithParam<std::tuple<int, int16_t>> {};

}  // namespace

// Every model into every output: the files hold exactly the expected bytes,
// the exchange's buffer is empty, and the database's header counts its records.
TEST_P(DownloadEachModel, FilesMatchAndBufferIsEmptied) {
  const ModelCase& m = kModels[std::get<0>(GetParam())];
  const int16_t kind = std::get<1>(GetParam());
  clock::ScopedFakeClock fake;  // the asking again at the end takes no real time
  ServRig rig(m.Model, m.Flags, m.Stations);
  rig.LoadRecords(m.Records);
  ASSERT_TRUE(rig.Identify());
  const std::string prefix = m.Prefix;
  if (kind == stnserv::OUT_DBASE) {
    std::filesystem::create_directories("baza");
    ASSERT_TRUE(dbase::CreateDatabase("baza\\ats.dbf", dbase::CallDatabaseFields(false)));
    rig.Output(kind, "baza\\ats.dbf");
  } else {
    rig.Output(kind, "kvt_dat.txt");
  }
  Download(rig.s);
  EXPECT_EQ(rig.err.Code, 0) << rig.err.Detail;
  EXPECT_TRUE(rig.core.Records().empty());

  if (kind == stnserv::OUT_DBASE) {
    int count = -1;
    EXPECT_EQ(DatabaseDump("baza/ats.dbf", &count), rig.Golden(prefix + "_db.txt"));
    EXPECT_EQ(count, m.Model == 1 ? 4 : 3);
    EXPECT_EQ(std::filesystem::exists("Prnom.tmp"), m.Model > 1);
  } else if (kind == stnserv::OUT_LISTING) {
    EXPECT_EQ(AfterListingHeader(Slurp("kvt_dat.txt")), rig.Golden(prefix + "_listing.txt"));
  } else {
    EXPECT_EQ(Slurp("kvt_dat.txt"), rig.Golden(prefix + "_import.txt"));
  }
  const Strings requests = rig.Requests();
  const Strings fetches(requests.begin() + 1, requests.end());
  if (m.Model == 1) {
    EXPECT_EQ(fetches, (Strings{"02", "03", "03", "03", "03"}));
  } else {
    auto first = std::find(fetches.begin(), fetches.end(), "02");
    // Two records, the marker, the last record, the empty answer; then asked again with 0x02.
    ASSERT_GE(fetches.end() - first, 6);
    EXPECT_EQ(Strings(first, first + 5), (Strings{"02", "03", "03", "03", "03"}));
    EXPECT_TRUE(std::all_of(first + 5, fetches.end(), [](const std::string& r) { return r == "02"; }));
  }
}

INSTANTIATE_TEST_SUITE_P(AllOutputs, DownloadEachModel,
                         ::testing::Combine(::testing::Values(0, 1, 2),
                                            ::testing::Values(int16_t{1}, int16_t{2}, int16_t{3})),
                         [](const auto& info) {
                           return std::string(kModels[std::get<0>(info.param)].Prefix) + "_b" +
                                  std::to_string(std::get<1>(info.param));
                         });

// A second listing run appends an empty line, its header and its records.
TEST(Download, ListingAppendsRunAfterRun) {
  ServRig rig(1, 0, 1);
  rig.LoadRecords("model1.hex");
  ASSERT_TRUE(rig.Identify());
  rig.Output(stnserv::OUT_LISTING, "kvt_dat.txt");
  Download(rig.s);
  const std::string first = Slurp("kvt_dat.txt");
  rig.LoadRecords("model1.hex");
  Download(rig.s);
  EXPECT_EQ(rig.err.Code, 0);
  const std::string both = Slurp("kvt_dat.txt");
  ASSERT_EQ(both.substr(0, first.size()), first);
  EXPECT_EQ(AfterListingHeader(both.substr(first.size())), rig.Golden("model1_listing.txt"));
}

// The extra check opens and closes the database for each record; the result
// is the same, and a database that is missing fails the first record (44).
TEST(Download, ExtraCheckStoresEachRecordWithOpenAndClose) {
  ServRig rig(1, 0, 1);
  rig.LoadRecords("model1.hex");
  ASSERT_TRUE(rig.Identify());
  rig.s.ExtraCheck = true;
  rig.Output(stnserv::OUT_DBASE, "ats.dbf");
  Download(rig.s);
  EXPECT_EQ(rig.err.Code, common::ERR_BASE_WRITE);
  EXPECT_EQ(std::string(rig.err.Detail), "ats.dbf");
  EXPECT_EQ(rig.core.Records().size(), 4u);

  ASSERT_TRUE(dbase::CreateDatabase("ats.dbf", dbase::CallDatabaseFields(true)));
  rig.err.SetErr("", 0, "");
  Download(rig.s);
  EXPECT_EQ(rig.err.Code, 0);
  std::string golden = rig.Golden("model1_db.txt");
  for (std::size_t at; (at = golden.find("| |     ")) != std::string::npos;) golden.erase(at, 8);
  EXPECT_EQ(DatabaseDump("ats.dbf"), golden);
}

// An empty buffer: the listing gets its header and the run ends with code 2
// "Буфер пуст"; the other outputs end normally. Model 1 asks only once.
TEST(Download, EmptyBufferModelOne) {
  for (int16_t kind : {stnserv::OUT_DBASE, stnserv::OUT_LISTING, stnserv::OUT_IMPORT}) {
    clock::ScopedFakeClock fake;
    ServRig rig(1, 0, 1);
    ASSERT_TRUE(rig.Identify());
    if (kind == stnserv::OUT_DBASE) {
      ASSERT_TRUE(dbase::CreateDatabase("ats.dbf", dbase::CallDatabaseFields(true)));
    }
    rig.Output(kind, kind == stnserv::OUT_DBASE ? "ats.dbf" : "kvt_dat.txt");
    Download(rig.s);
    EXPECT_EQ(rig.Requests(), (Strings{"01", "02"}));
    if (kind == stnserv::OUT_LISTING) {
      EXPECT_EQ(rig.err.Code, common::ERR_END);
      EXPECT_STREQ(rig.err.Place, "Stnserv");
      EXPECT_EQ(std::string(rig.err.Detail), "Буфер пуст"_cp);
      EXPECT_EQ(AfterListingHeader(Slurp("kvt_dat.txt")), "");
      EXPECT_EQ(fake.SleptUs(), clock::TicksToUs(20));  // the message's pause
    } else {
      EXPECT_EQ(rig.err.Code, 0) << kind;
      EXPECT_EQ(fake.SleptUs(), 0) << kind;
    }
    if (kind == stnserv::OUT_IMPORT) {
      EXPECT_EQ(Slurp("kvt_dat.txt"), "");
    }
    if (kind == stnserv::OUT_DBASE) {
      EXPECT_EQ(ReadWithDbfread("ats.dbf").HeaderRecords, 0);
    }
  }
}

// Models 2 and 3 ask again with 0x02, a tick apart, for 82 ticks (about
// 4.5 s) before an empty answer ends the download: 83 requests in all.
TEST(Download, ShortAnswersAskedAgainForLinkedStations) {
  clock::ScopedFakeClock fake;
  ServRig rig(2, 0x01, 1);
  ASSERT_TRUE(rig.Identify());
  rig.Output(stnserv::OUT_IMPORT, "kvt_dat.txt");
  const int64_t start = clock::TicksNow();
  Download(rig.s);
  EXPECT_EQ(rig.err.Code, 0);
  EXPECT_EQ(clock::TicksNow() - start, stnserv::kShortAnswerTicks);
  EXPECT_EQ(fake.SleptUs(), clock::TicksToUs(1) * stnserv::kShortAnswerTicks);
  Strings requests = rig.Requests();
  EXPECT_EQ(requests.size(), 1u + stnserv::kShortAnswerTicks + 1);
  EXPECT_TRUE(std::all_of(requests.begin() + 1, requests.end(), [](const std::string& r) { return r == "02"; }));
}

TEST(Download, BusyLinkedExchangeIsWaitedFor) {
  clock::ScopedFakeClock fake;
  ServRig rig(3, 0x01, 1);
  rig.LoadRecords("model23.hex");
  ASSERT_TRUE(rig.Identify());
  rig.core.SetBusyFetches(3);
  rig.Output(stnserv::OUT_IMPORT, "kvt_dat.txt");
  Download(rig.s);
  EXPECT_EQ(rig.err.Code, 0);
  EXPECT_EQ(Slurp("kvt_dat.txt"), rig.Golden("model3_import.txt"));
  const Strings requests = rig.Requests();
  ASSERT_GE(requests.size(), 6u);
  EXPECT_EQ(Strings(requests.begin() + 1, requests.begin() + 6), (Strings{"02", "02", "02", "02", "03"}));
}

// Model 1 takes an empty answer as the end at once, even when the exchange
// was only busy: the records stay for the next run.
TEST(Download, ModelOneBusyExchangeEndsAtOnce) {
  ServRig rig(1, 0, 1);
  rig.LoadRecords("model1.hex");
  ASSERT_TRUE(rig.Identify());
  rig.core.SetBusyFetches(1);
  rig.Output(stnserv::OUT_IMPORT, "kvt_dat.txt");
  Download(rig.s);
  EXPECT_EQ(rig.err.Code, 0);
  EXPECT_EQ(rig.Requests(), (Strings{"01", "02"}));
  EXPECT_EQ(rig.core.Records().size(), 4u);
}

// Failures: the code, place and detail; what the file holds; what stays in
// the exchange (always the record that was not stored).
TEST(Download, FailurePaths) {
  struct Case {
    const char* Name;
    uint8_t Model;
    int16_t Kind;
    const char* OutName;
    const char* Faults;  // rules for the exchange's answers, blank-separated, or null
    bool Database;       // a database to create first
    bool Model1Layout;   // ... without NOMSTA and PRNOM
    int16_t Code;
    const char* Detail;
    std::size_t LeftInExchange;
    std::size_t LinesInFile;  // text outputs: record lines; database: records
  } cases[] = {
      {"first fetch fails", 1, 2, "kvt_dat.txt", "silence:02:1:0", false, false, 4, "", 4, 0},
      {"fetch fails after two records", 1, 3, "kvt_dat.txt", "silence:03:2:0 silence:02:2:0", false, false, 4, "", 2,
       2},
      {"garbled record", 1, 1, "ats.dbf", "checksum:03:1:0 checksum:02:2:0", true, false, 4, "", 3, 1},
      {"database missing", 1, 1, "ats.dbf", nullptr, false, false, 41, "ats.dbf", 4, 0},
      {"no PRNOM field for model 2", 2, 1, "ats.dbf", nullptr, true, true, 41, "ats.dbf", 4, 0},
      {"text file cannot be opened", 1, 3, "nodir\\kvt_dat.txt", nullptr, false, false, 31, "nodir\\kvt_dat.txt", 4, 0},
      {"header cannot be written", 1, 2, "/dev/full", nullptr, false, false, 34, "/dev/full", 4, 0},
      {"record cannot be written", 3, 3, "/dev/full", nullptr, false, false, 34, "/dev/full", 4, 0},
      {"number table unreadable", 2, 1, "ats.dbf", "silence:4001:1:0", true, false, 4, "", 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ServRig rig(c.Model, 0x01, 1);
    rig.LoadRecords(c.Model == 1 ? "model1.hex" : "model23.hex");
    ASSERT_TRUE(rig.Identify());
    std::istringstream rules(c.Faults ? c.Faults : "");
    for (std::string rule; rules >> rule;) rig.Fault(rule.c_str());
    if (c.Database) {
      ASSERT_TRUE(dbase::CreateDatabase(c.OutName, dbase::CallDatabaseFields(c.Model1Layout)));
    }
    rig.Output(c.Kind, c.OutName);
    Download(rig.s);
    EXPECT_EQ(rig.err.Code, c.Code);
    EXPECT_STREQ(rig.err.Place, "Stnserv");
    EXPECT_EQ(std::string(rig.err.Detail), c.Detail);
    EXPECT_EQ(rig.core.Records().size(), c.LeftInExchange);
    if (c.Database) {
      int count = -1;
      std::string dump = DatabaseDump(c.OutName, &count);
      EXPECT_EQ(CrLfLines(dump).size(), c.LinesInFile);
      EXPECT_EQ(count, static_cast<int>(c.LinesInFile));
    } else if (c.Kind == stnserv::OUT_IMPORT && std::string(c.OutName) == "kvt_dat.txt") {
      EXPECT_EQ(CrLfLines(Slurp("kvt_dat.txt")).size(), c.LinesInFile);
    } else if (c.Kind == stnserv::OUT_LISTING && std::string(c.OutName) == "kvt_dat.txt") {
      EXPECT_EQ(CrLfLines(AfterListingHeader(Slurp("kvt_dat.txt"))).size(), c.LinesInFile);
    }
  }
}

// A field narrower than its texts: each value is stored cut to the field's
// width, and the user is told once for the run, with the width it needs.
TEST(Download, NarrowFieldIsToldOncePerRun) {
  ServRig rig(1, 0, 1);
  rig.LoadRecords("model1.hex");
  ASSERT_TRUE(rig.Identify());
  ASSERT_TRUE(
      dbase::CreateDatabase("ats.dbf", {{"DATE", 8}, {"TIME", 8}, {"AL", 3}, {"TLF", 5}, {"LONG", 8}, {"SL", 3}}));
  rig.Output(stnserv::OUT_DBASE, "ats.dbf");
  ::testing::internal::CaptureStderr();
  Download(rig.s);
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(rig.err.Code, 0);
  EXPECT_EQ(told, text::ToUtf8("Stnserv: ats.dbf: поле TLF шириной 5: \"123450\" записано как "
                               "\"12345\"; нужна ширина не меньше 6\n"_cp));
  const Strings stored = CrLfLines(DatabaseDump("ats.dbf"));
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored[0].substr(0, 27), "01.01.00|12:34:54| 25|12345");
  EXPECT_EQ(stored[2].substr(0, 27), "01.01.05|00:00:00| 20|80123");
}

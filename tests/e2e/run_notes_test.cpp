// What a run tells on standard error beside its messages (which stay as they
// are on standard output): after a download in console mode one dated line of
// what it stored, and for each failure the reason and what to do about it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "call_expect.h"
#include "e2e_rig.h"

namespace kvt::e2e {
namespace {

// The date and time that open a dated line, with the blank after them. It is regex text, so it can
// be joined to the pattern of the rest of the line.
const char kStamp[] = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )";

// Matches the whole of err, not a part of it, so an extra line before or after fails the test. The
// pattern is used as a regex: brackets and dots meant literally must be escaped by the caller, and
// a second expected line is given by a "\n" inside the pattern, without a stamp of its own.
void ExpectOnlyLine(const std::string& err, const std::string& pattern) {
  EXPECT_TRUE(std::regex_match(err, std::regex(std::string(kStamp) + pattern + "\n"))) << err;
}

TEST(RunNotes, DownloadTellsWhatItStored) {
  struct Case {
    const char* What;
    // Simulator options, appended to the common "--speed 19200".
    Strings Exchange;
    std::string Kind;
    int Status;
    // All of standard output, compared for equality: the dated line must not show up there.
    const char* Out;
  } cases[] = {
      {"finished", {"--model", "2", "--flags", "0x01", "--records", "40", "--seed", "3"}, "3", 0, ""},
      {"failed",
       {"--records", "20", "--seed", "4", "--fault", "silence:03:5:0", "--fault", "silence:02:2:0"},
       "1",
       4,
       "\nStnserv -- Ошибка COM \n"},
      {"empty listing", {"--records", "0"}, "2", 2, "\nStnserv -- Конец работы Буфер пуст\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    std::filesystem::create_directory(dir / "baza");
    ASSERT_TRUE(MakeDatabase(dir.path, "baza/ats.dbf"));
    Strings options = {"--speed", "19200"};
    options.insert(options.end(), c.Exchange.begin(), c.Exchange.end());
    Exchange x(dir.path, options);
    ASSERT_TRUE(x.Started());
    const RunResult r = Serv(dir.path, x.Slave(), {"/n:1", "/s:19200", "/b:" + c.Kind}, 30000, HurriedServ());
    EXPECT_EQ(r.status, c.Status);
    EXPECT_EQ(r.out, c.Out);
    ASSERT_EQ(x.Stop(), 0);
    const std::vector<Bytes> all = x.Original();
    // Original() counts markers among the records, while the run reports them apart as skipped.
    // With 40 records of which m are markers, the line must say 40 - m stored and m skipped.
    const long markers = std::count_if(all.begin(), all.end(), [](const Bytes& b) { return IsMarker(b); });
    // Regex text: the messages spell the path with a backslash, though the file on disk is
    // baza/ats.dbf.
    const std::string file = c.Kind == "1" ? R"(baza\\ats\.dbf)" : R"(kvt_dat\.txt)";
    // After the failure the count is a fixed 5 of the 20 records, and the line leaves open whether
    // the station still holds any. The reason follows as a second line, which names the port and,
    // in brackets, something the pattern leaves free.
    if (c.Status == 4) {
      ExpectOnlyLine(r.err, "Stnserv: загрузка не закончена из-за ошибки: до этого сохранено записей: 5 в " + file +
                                ", пропущено меток: 0; остались ли записи в буфере станции, неизвестно\n"
                                R"(COM1 \(.*\): станция не ответила вовремя)");
    } else {
      // Guards the "finished" case against passing with nothing to skip: its records must include
      // at least one marker. The other kinds compare 1 with 0, which holds.
      EXPECT_GT(c.Kind == "3" ? markers : 1, 0);
      // The empty listing comes here too, in spite of its status 2: with no records both numbers
      // are 0 and the download still counts as finished.
      ExpectOnlyLine(r.err, "Stnserv: загрузка закончена: сохранено записей: " + std::to_string(all.size() - markers) +
                                " в " + file + ", пропущено меток: " + std::to_string(markers) +
                                "; буфер станции пуст");
    }
  }
}

// Reasons and remedies; the messages on standard output are the ones the
// program always had.
TEST(RunNotes, ErrorsSayWhy) {
  struct Case {
    const char* What;
    Strings Args;
    // True makes a database without the PRNOM field that the model 2 exchange below needs; false
    // makes no database at all, which the "no database" case relies on.
    bool Model1Database;
    int Status;
    const char* Out;  // start of standard output
    const char* Err;  // a line of standard error
  } cases[] = {
      {"no database",
       {"/n:1", "/s:19200", "/b:1"},
       false,
       41,
       "\nStnserv -- Ошибка открытия базы baza\\ats.dbf\n",
       "Stnserv: база baza\\ats.dbf не найдена; создайте её: mkcalldb baza/ats.dbf\n"},
      {"missing field",
       {"/n:1", "/s:19200", "/b:1"},
       true,
       41,
       "\nStnserv -- Ошибка открытия базы baza\\ats.dbf\n",
       "Stnserv: baza\\ats.dbf: нет поля PRNOM, нужного для этой станции; переименуйте базу и создайте новую: "
       "mkcalldb baza/ats.dbf\n"},
      {"bad value",
       {"/n:1", "/b:7"},
       false,
       3,
       "\nSTNSERV",
       "Stnserv: неверный аргумент /b:7: /b:x, где x - 1, 2 или 3\n"},
      {"not an option", {"/n:1", "b:1"}, false, 3, "\nSTNSERV", "Stnserv: аргумент b:1 должен начинаться с / или -\n"},
      {"no arguments",
       {},
       false,
       3,
       "\nSTNSERV",
       "Stnserv: не задано ни одного аргумента; нужен хотя бы /n:x (номер порта)\n"},
      {"port 0", {"/n:0"}, false, 3, "\nSTNSERV", "Stnserv: неверный аргумент /n:0: /n:x, где x - от 1 до 4\n"},
      {"port without its separator",
       {"/n1"},
       false,
       3,
       "\nSTNSERV",
       "Stnserv: неверный аргумент /n1: /n:x, где x - от 1 до 4; знак после /n - разделитель, пишите /n:1\n"},
      {"usage asked for", {"/?"}, false, 3, "\nSTNSERV", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    std::filesystem::create_directory(dir / "baza");
    if (c.Model1Database) {
      ASSERT_TRUE(MakeDatabase(dir.path, "baza/ats.dbf", true));
    }
    Exchange x(dir.path, {"--speed", "19200", "--model", "2", "--flags", "0x01", "--records", "5"});
    ASSERT_TRUE(x.Started());
    const RunResult r = Serv(dir.path, x.Slave(), c.Args);
    EXPECT_EQ(r.status, c.Status);
    // rfind from position 0 can match only at the start, so this is a prefix test; the usage text
    // after "\nSTNSERV" is not compared.
    EXPECT_EQ(r.out.rfind(c.Out, 0), 0u) << r.out;
    // An empty Err is a demand, not a gap: usage that was asked for is no error, so standard error
    // must be empty.
    if (*c.Err)
      EXPECT_NE(r.err.find(c.Err), std::string::npos) << r.err;
    else
      EXPECT_EQ(r.err, "");
    ASSERT_EQ(x.Stop(), 0);
    // Takes its records by value and strips the markers from that copy. A run may therefore have
    // consumed markers, but a missing call still fails the comparison.
    auto calls = [](std::vector<Bytes> records) {
      std::erase_if(records, [](const Bytes& b) { return IsMarker(b); });
      return records;
    };
    EXPECT_EQ(calls(x.Kept()), calls(x.Original())) << "a call was dropped";
  }
}

// An output that cannot be opened ends the run before any record is asked
// for: the line says that nothing was fetched, and the exchange keeps all.
TEST(RunNotes, OpenErrorTellsNothingWasFetched) {
  const struct {
    const char* What;
    Strings Args;
    int Status;
    // The output's name as regex text, with the backslash as the message shows it.
    const char* File;
  } cases[] = {
      {"no database", {"/n:1", "/s:19200", "/b:1"}, 41, R"(baza\\ats\.dbf)"},
      {"listing in no folder", {"/n:1", "/s:19200", "/b:2", "/o:nodir\\out.txt"}, 31, R"(nodir\\out\.txt)"},
      {"import text in no folder", {"/n:1", "/s:19200", "/b:3", "/o:nodir\\out.txt"}, 31, R"(nodir\\out\.txt)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    // Neither baza nor nodir is created in the new folder, so each of the three outputs fails to
    // open.
    Exchange x(dir.path, {"--speed", "19200", "--records", "5"});
    ASSERT_TRUE(x.Started());
    const RunResult r = Serv(dir.path, x.Slave(), c.Args);
    EXPECT_EQ(r.status, c.Status);
    // Searched for, not matched whole, so other lines, such as the reason for the failure, may
    // stand around it.
    const std::string line = std::string(kStamp) + "Stnserv: загрузка не закончена из-за ошибки: до этого сохранено " +
                             "записей: 0 в " + c.File + ", пропущено меток: 0; из буфера станции ничего не получено\n";
    EXPECT_TRUE(std::regex_search(r.err, std::regex(line))) << r.err;
    ASSERT_EQ(x.Stop(), 0);
    const Strings requests = x.Requests();
    // The log is checked as well as the buffer, because a request that left the buffer unchanged
    // would pass the comparison below. That one includes the markers, unlike the check in
    // ErrorsSayWhy.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "02"), 0);
    EXPECT_EQ(x.Kept(), x.Original());
  }
}

}  // namespace
}  // namespace kvt::e2e

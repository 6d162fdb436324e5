/*
 * Pins the exact text of a call's listing line and import line, and of the header that opens a
 * listing. Record() fills a CallRecordText, a table row pairs it with a model and a station count,
 * and both formatters run on that same row, so a case shows where the two outputs differ. No
 * exchange, clock or file takes part.
 */
#include "stnserv/record_lines.h"

#include <gtest/gtest.h>

#include <cstring>

#include "text/cp866.h"

using namespace kvt::stnserv;

namespace {

// Texts are passed in already padded, and strcpy checks no length, so each must fit its array
// together with the final zero.
CallRecordText Record(const char* date, const char* ext, const char* prnom, const char* station, const char* trunk,
                      const char* trunkOnly, const char* number) {
  CallRecordText r;
  std::strcpy(r.Date, date);
  std::strcpy(r.Start, "08:15:30");
  std::strcpy(r.Duration, "00:02:06");
  std::strcpy(r.Extension, ext);
  std::strcpy(r.ProgramNumber, prnom);
  std::strcpy(r.Station, station);
  std::strcpy(r.Trunk, trunk);
  std::strcpy(r.TrunkOnly, trunkOnly);
  std::strcpy(r.Number, number);
  return r;
}

}  // namespace

TEST(RecordLines, ListingAndImport) {
  const char* num = "2345678           ";
  const char* blank = "                  ";
  struct Case {
    CallRecordText R;
    uint8_t Model;
    // With 3 stations the listing joins Station and TrunkOnly, "3" and "07" giving (3)07; with 1
    // it leaves the station out and the import field stays empty.
    int16_t Stations;
    // A number of only blanks or control characters, such as \x01\t, is dropped here, while the
    // import line keeps its 18 characters in quotes.
    const char* Listing;
    const char* Import;
  } cases[] = {
      {Record("05-03-2001", " 25", "", "", " 3", " 3", num), 1, 1,
       "05-03-2001 08:15:30   00:02:06      25          3     2345678           ",
       "05-03-2001,\"08:15:30\",\"00:02:06\", 25,,,, 3,\"2345678           \""},
      {Record("20010305", " 25", "", "", " 3", " 3", blank), 1, 1, "20010305 08:15:30   00:02:06      25          3",
       "20010305,\"08:15:30\",\"00:02:06\", 25,,,, 3,\"                  \""},
      {Record("05-03-2001", "300", "1234", "3", "307", "07", num), 2, 3,
       "05-03-2001 08:15:30   00:02:06   300(1234)  (3)07    2345678           ",
       "05-03-2001,\"08:15:30\",\"00:02:06\",300,1234,3,07,\"2345678           \""},
      {Record("05-03-2001", " 21", "    ", "2", "05", "05", num), 2, 1,
       "05-03-2001 08:15:30   00:02:06    21(    )     05    2345678           ",
       "05-03-2001,\"08:15:30\",\"00:02:06\", 21,    ,,05,\"2345678           \""},
      {Record("05-03-2001", " 21", " 105", "2", "05", "05", "\x01\t                "), 3, 1,
       "05-03-2001 08:15:30   00:02:06    21( 105)     05",
       "05-03-2001,\"08:15:30\",\"00:02:06\", 21, 105,,05,\"\x01\t                \""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListingLine(c.R, c.Model, c.Stations), c.Listing);
    EXPECT_EQ(ImportLine(c.R, c.Model, c.Stations), c.Import);
  }
}

TEST(RecordLines, ListingHeader) {
  kvt::link::CalendarTime t;
  // Years count from 1980, month and day from 0, so 45, 0, 8 prints as 09-01-2025.
  t.Years = 45, t.Month = 0, t.Day = 8, t.Hours = 7, t.Minutes = 5, t.Seconds = 3;
  auto lines = ListingHeader(t);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "       Данные на  09-01-2025 07:05:03"_cp);
  EXPECT_EQ(lines[2], "       Начало         Продолжит   Абонент      СЛ     Номер"_cp);
}

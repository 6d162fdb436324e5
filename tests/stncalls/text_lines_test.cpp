// The record lines of the listing and the import text read back into calls:
// every line stnserv writes gives its call, the same call from either form;
// a line changed in any way is refused.
#include "stncalls/text_lines.h"

#include <gtest/gtest.h>

#include <random>

#include "sim/call_records.h"
#include "stnserv/call_record.h"
#include "stnserv/record_lines.h"
#include "text/cp866.h"

namespace kvt::stncalls {
namespace {

// Takes raw call records through stnserv's own decoder and line writers and reads the text back
// with ReadRecordLine. Decoded turns bytes into fields, Line writes them as a listing or import
// line, Read parses that line, and ExpectSame compares two results. Fixed records are checked
// against known values, generated ones by comparing the two forms with each other. Header lines
// and altered lines must come back as kinds of their own.
struct Exchange {
  uint8_t Model;
  int16_t Stations;
};

// DecodeCallRecord gets a pointer without a length, so the record is padded with zeros to 256
// bytes; a short one such as the ten bytes of kModel1 is then followed by defined data.
stnserv::CallRecordText Decoded(const sim::Record& rec, Exchange x, int kind) {
  std::vector<uint8_t> answer = rec;
  answer.resize(256, 0);
  stnserv::CallRecordText r;
  stnserv::DecodeCallRecord(answer.data(), {x.Model, x.Stations, 6, static_cast<int16_t>(kind)}, r);
  return r;
}

// The same kind goes to the decoder and picks the writer, so a record decoded for one form is
// never written in the other.
std::string Line(const sim::Record& rec, Exchange x, int kind) {
  const stnserv::CallRecordText r = Decoded(rec, x, kind);
  return kind == stnserv::OUT_LISTING ? stnserv::ListingLine(r, x.Model, x.Stations)
                                      : stnserv::ImportLine(r, x.Model, x.Stations);
}

// The check is not fatal: after a refused line the caller gets the call in whatever state the
// reader left it, and its own comparisons may fail as well. The reason is converted to UTF-8 for
// the message.
Call Read(const std::string& line) {
  Call c;
  std::string reason;
  EXPECT_EQ(ReadRecordLine(line, c, reason), LineKind::Record) << line << ": " << text::ToUtf8(reason);
  return c;
}

void ExpectSame(const Call& a, const Call& b) {
  EXPECT_EQ(a.Started, b.Started);
  EXPECT_EQ(a.Duration, b.Duration);
  EXPECT_EQ(a.Extension, b.Extension);
  EXPECT_EQ(a.ProgramNumber, b.ProgramNumber);
  EXPECT_EQ(a.Station, b.Station);
  EXPECT_EQ(a.Trunk, b.Trunk);
  EXPECT_EQ(a.Number, b.Number);
}

// Model 1: day 16250 (2024-06-28), 10:00:06, 123 units, extension 25,
// trunk 3, number 0123; models 2 and 3 with extension 312, program number
// 0x0234 and station index 1.
const sim::Record kModel1 = {0x7A, 0x3F, 0x71, 0x17, 0x7B, 0x00, 25, 3, 0xA1, 0x23};
// Values are low byte first. 0x3F7A is day 16250, counted from 1980-01-01; 0x1771 is 6001 units of
// six seconds, 36006 seconds or 10:00:06; 0x0138 is extension 312. 0x43 holds trunk 3 together
// with the station index, and in the number's bytes A1 23 the digit A stands for 0.
const sim::Record kModel2 = {0x7A, 0x3F, 0x71, 0x17, 0x7B, 0x00, 0x38, 0x01, 0x34, 0x02, 0x43, 0xA1, 0x23};

TEST(RecordLines, EveryFormOfOneCallGivesItsFields) {
  struct Case {
    const sim::Record* Rec;
    Exchange X;
    const char* ProgramNumber;
    const char* Station;
  };
  // The second and third cases share one record: the station is expected for the exchange of two
  // stations and stays empty for the exchange of one.
  const Case cases[] = {
      {&kModel1, {1, 1}, "", ""},
      {&kModel2, {2, 1}, "1234", ""},
      {&kModel2, {3, 2}, "1234", "3"},
  };
  for (const Case& c : cases)
    for (int kind : {stnserv::OUT_LISTING, stnserv::OUT_IMPORT}) {
      SCOPED_TRACE(Line(*c.Rec, c.X, kind));
      const Call call = Read(Line(*c.Rec, c.X, kind));
      EXPECT_EQ(call.Started, "2024-06-28 10:00:06");
      // 0x7B is 123 units of six seconds, and 123 * 6 = 738.
      EXPECT_EQ(call.Duration, 738);
      EXPECT_EQ(call.Extension, c.X.Model == 1 ? 25 : 312);
      EXPECT_EQ(call.Trunk, 3);
      EXPECT_EQ(call.ProgramNumber, c.ProgramNumber);
      EXPECT_EQ(call.Station, c.Station);
      EXPECT_EQ(call.Number, "0123");
    }
}

// A model-1 trunk of 100 or more takes a third column in the listing, which
// moves the number one place on.
TEST(RecordLines, ThreeDigitTrunkOfModel1) {
  for (uint8_t trunk : {100, 255})
    for (bool dialled : {true, false}) {
      sim::Record rec = kModel1;
      rec[7] = trunk;
      if (!dialled) rec.resize(8);
      for (int kind : {stnserv::OUT_LISTING, stnserv::OUT_IMPORT}) {
        SCOPED_TRACE(Line(rec, {1, 1}, kind));
        const Call call = Read(Line(rec, {1, 1}, kind));
        EXPECT_EQ(call.Trunk, trunk);
        EXPECT_EQ(call.Number, dialled ? "0123" : "");
      }
    }
}

TEST(RecordLines, GeneratedCallsReadTheSameFromBothTexts) {
  // Each run tries other calls; the seed is printed and traced so that a failing run can be
  // repeated by putting it here.
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::printf("seed %u\n", seed);
  for (Exchange x : {Exchange{1, 1}, Exchange{2, 1}, Exchange{2, 2}, Exchange{3, 3}}) {
    sim::Identity id;
    id.Model = x.Model;
    // One bit per station from the lowest up: two stations give 3, three give 7.
    id.Flags = x.Model == 1 ? 0 : static_cast<uint8_t>((1u << x.Stations) - 1);
    for (const sim::Record& rec : sim::GenerateCallRecords(id, seed, 200, int64_t{16250} * 86400)) {
      // In the model 1 layout the fields before the number (day, time, duration, extension, trunk)
      // take eight bytes, so a shorter record cannot hold a call.
      if (rec.size() < 8) continue;
      ExpectSame(Read(Line(rec, x, stnserv::OUT_LISTING)), Read(Line(rec, x, stnserv::OUT_IMPORT)));
    }
  }
}

TEST(RecordLines, HeaderLinesAreNoRecords) {
  for (const std::string& line : stnserv::ListingHeader(link::ReadPcClock())) {
    Call c;
    std::string reason;
    EXPECT_EQ(ReadRecordLine(line, c, reason), LineKind::Header) << text::ToUtf8(line);
  }
}

TEST(RecordLines, AChangedLineIsRefused) {
  const std::string listing = Line(kModel2, {3, 2}, stnserv::OUT_LISTING);
  const std::string import = Line(kModel2, {3, 2}, stnserv::OUT_IMPORT);
  const std::string listing1 = Line(kModel1, {1, 1}, stnserv::OUT_LISTING);
  // Overwrites as many characters as it puts in, so the length and all later columns stay as they
  // were and the line has just the one defect.
  auto changed = [](std::string s, std::size_t at, const std::string& with) {
    return s.replace(at, with.size(), with);
  };
  // The offsets follow the columns of the lines built above. In the import form the date fills 0
  // to 7, so 4 is the month and 9, past the comma, is the quote before the start time. Model 1 has
  // a listing line of its own here because its columns are checked at their own offsets.
  const std::string damaged[] = {
      changed(listing, 0, "32"),                    // no such day
      changed(listing, 11, "25"),                   // no such hour
      changed(listing, 22, "0x"),                   // duration
      changed(listing1, 36, "x"),                   // extension
      changed(listing1, 30, "x"),                   // a blank that is not there
      listing.substr(0, 40),                        // cut short
      changed(import, 4, "13"),                     // no such month
      changed(import, 9, "x"),                      // the quote of the start time
      import.substr(0, import.size() - 1),          // the number's closing quote
      import + ",1",                                // a field too many
      "20240629,\"10:00:06\",\"00:12:18\",312,\"",  // no fields
      "garbage",
  };
  for (const std::string& line : damaged) {
    Call c;
    // Declared inside the loop, so a reason left from an earlier line cannot satisfy the check
    // below.
    std::string reason;
    EXPECT_EQ(ReadRecordLine(line, c, reason), LineKind::Damaged) << line;
    EXPECT_FALSE(reason.empty());
  }
}

}  // namespace
}  // namespace kvt::stncalls

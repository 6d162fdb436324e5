// Call-record answers of any content, decoded for every layout and written as
// the lines of the outputs (listing header, listing line, import line): the
// fields keep their widths and the lines their shape whatever the exchange
// sends.
#include <cstring>
#include <string>
#include <vector>

#include "stnserv/call_record.h"
#include "stnserv/record_lines.h"

namespace {

using kvt::stnserv::CallRecordText;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// The texts that have a fixed width in every layout.
void CheckWidths(const CallRecordText& r, int16_t kind, uint8_t model, int16_t stations) {
  Check(std::strlen(r.Date) == (kind == kvt::stnserv::OUT_LISTING ? 10u : 8u));
  Check(std::strlen(r.Start) == 8 && std::strlen(r.Duration) == 8 && std::strlen(r.Number) == 18);
  Check(std::strlen(r.Extension) >= 3);
  if (model == 1) {
    Check(r.ProgramNumber[0] == 0 && r.Station[0] == 0 && std::strlen(r.Trunk) >= 2);
  } else {
    const std::size_t program = std::strlen(r.ProgramNumber);
    Check(program == 4 || program == 5);
    Check(std::strlen(r.Station) == 1 && r.Station[0] >= '2' && r.Station[0] <= '5');
    Check(std::strlen(r.TrunkOnly) == 2 && std::strlen(r.Trunk) == (stations >= 2 ? 3u : 2u));
  }
}

// A line is one line: no line break, no zero byte, the right field count.
void CheckLine(const std::string& line, char separator, std::size_t separators) {
  Check(line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos);
  if (separator) {
    std::size_t n = 0;
    for (char c : line) n += c == separator;
    Check(n == separators);
  }
}

}  // namespace

// Input: model, station count, unit seconds, then the answer (at most 255
// bytes; the rest of the receive buffer reads zero, as the link leaves it).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t model = 1 + data[0] % 3;
  const int16_t stations = 1 + data[1] % 3;
  const uint8_t unitSeconds = data[2];
  data += 3;
  size -= 3;
  uint8_t answer[256] = {};
  std::memcpy(answer, data, size < 255 ? size : 255);

  const uint16_t program = static_cast<uint16_t>(answer[8] | (answer[9] << 8));
  const std::string text = kvt::stnserv::FormatProgramNumber(program);
  Check(program == 0 ? text == "    "
                     : (text.size() == 4 || text.size() == 5) && text.back() >= '0' && text.back() <= '9');
  Check(kvt::stnserv::UnpackDialledDigits(answer + 11, 18).size() <= 18);

  // The listing's header for a clock read from the same bytes.
  kvt::link::CalendarTime now;
  uint16_t day = static_cast<uint16_t>(answer[0] | answer[1] << 8),
           units = static_cast<uint16_t>(answer[2] | answer[3] << 8);
  kvt::link::UnitsToDateTime(day, units, unitSeconds, now);
  const std::vector<std::string> header = kvt::stnserv::ListingHeader(now);
  Check(header.size() == 3 && header[0].empty() && header[1].size() == 18 + 19);
  for (const std::string& line : header) CheckLine(line, 0, 0);

  for (int16_t kind : {kvt::stnserv::OUT_DBASE, kvt::stnserv::OUT_LISTING, kvt::stnserv::OUT_IMPORT}) {
    const kvt::stnserv::RecordLayout layout{model, stations, unitSeconds, kind};
    CallRecordText r;
    kvt::stnserv::DecodeCallRecord(answer, layout, r);
    CheckWidths(r, kind, model, stations);
    if (kind == kvt::stnserv::OUT_LISTING) CheckLine(kvt::stnserv::ListingLine(r, model, stations), 0, 0);
    if (kind == kvt::stnserv::OUT_IMPORT)
      CheckLine(kvt::stnserv::ImportLine(r, model, stations), ',', model == 1 ? 8 : 7);
  }
  return 0;
}

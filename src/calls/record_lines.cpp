/*
 * Builds output text from decoded CallRecordText fields by joining strings; the fields' own
 * padding was settled during decoding. The model chooses which fields appear, and the station
 * count whether a station is shown beside the trunk. Nothing is written here: callers get the
 * lines without line ends.
 */
#include "calls/record_lines.h"

#include "common/format.h"
#include "text/cp866.h"

namespace kvt::calls {

namespace {

// A number of only blanks and control characters counts as no number.
bool IsBlank(const char* text) {
  for (; *text; ++text)
    if (static_cast<unsigned char>(*text) > ' ') return false;
  return true;
}

}  // namespace

std::vector<std::string> ListingHeader(const link::CalendarTime& now) {
  // Day and Month count from 0 and Years from 1980, so 0, 0 and 20 print as 01-01-2000.
  std::string when = common::Format("%02u-%02u-%04u %02u:%02u:%02u", now.Day + 1u, now.Month + 1u, 1980u + now.Years,
                                    now.Hours + 0u, now.Minutes + 0u, now.Seconds + 0u);
  return {"", "       Данные на  "_cp + when, "       Начало         Продолжит   Абонент      СЛ     Номер"_cp};
}

std::string ListingLine(const CallRecordText& r, uint8_t model, int16_t stationCount) {
  std::string line = std::string(r.Date) + " " + r.Start + "   " + r.Duration;
  if (model == 1) {
    line += std::string("     ") + r.Extension + "         " + r.Trunk;
  } else {
    line += std::string("   ") + r.Extension + "(" + r.ProgramNumber + ")  ";
    // Three blanks take the width of "(3)", so the trunk stays in its column.
    line += stationCount >= 2 ? std::string("(") + r.Station + ")" + r.TrunkOnly : std::string("   ") + r.TrunkOnly;
  }
  // Number is padded to 18 blanks even without digits, so emptiness is tested by content, not
  // length.
  if (!IsBlank(r.Number)) line += (model == 1 ? "     " : "    ") + std::string(r.Number);
  return line;
}

std::string ImportLine(const CallRecordText& r, uint8_t model, int16_t stationCount) {
  std::string line = std::string(r.Date) + ",\"" + r.Start + "\",\"" + r.Duration + "\"," + r.Extension + ",";
  line += model == 1 ? std::string(",,") : std::string(r.ProgramNumber) + ",";
  // With one station its column stays empty: ",05" against "3,05".
  line += stationCount >= 2 ? std::string(r.Station) + "," + r.TrunkOnly : std::string(",") + r.TrunkOnly;
  return line + ",\"" + r.Number + "\"";
}

}  // namespace kvt::calls

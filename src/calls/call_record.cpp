/*
 * Turns the binary answer for one call into fixed-size text fields. DecodeCallRecord() reads the
 * start day, start time and duration from the first six bytes, which both layouts share, then
 * branches on the model for the extension, the trunk and where the digits begin. The formatting
 * helpers return strings, and Copy() cuts them to the field.
 */
#include "calls/call_record.h"

#include <algorithm>
#include <cstring>

#include "common/format.h"
#include "link/packed_digits.h"

namespace kvt::calls {

namespace {

constexpr int kNumberWidth = 18;

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

std::string Clock(const link::CalendarTime& t) {
  return common::Format("%02u:%02u:%02u", t.Hours + 0u, t.Minutes + 0u, t.Seconds + 0u);
}

// Fields take their texts cut to the field's size.
template <std::size_t N>
void Copy(char (&out)[N], const std::string& text) {
  std::size_t n = std::min(text.size(), N - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

std::string FormatProgramNumber(uint16_t value) {
  if (value == 0) return "    ";
  unsigned number = 1;
  // Walks the nibbles from the top: 0x012A skips the 0, then number goes 1, 11, 112, 1120. Four
  // nonzero nibbles give five digits, which still fit ProgramNumber.
  for (int shift = 12; shift >= 0; shift -= 4) {
    unsigned nibble = (value >> shift) & 0xF;
    if (nibble == 0) continue;
    number = 10 * number + (nibble == 0xA ? 0 : nibble);
  }
  return common::Format("%4u", number);
}

std::string UnpackDialledDigits(const uint8_t* packed, int maxDigits) {
  std::string digits;
  bool ended = false;
  // Rounds up to whole bytes, so 18 digits span 9 bytes.
  link::UnpackDigits(packed, (maxDigits + 1) / 2, maxDigits, digits, ended);
  return digits;
}

std::string FormatRecordDate(const link::CalendarTime& t, int16_t outputKind) {
  unsigned year = 1980u + t.Years, month = t.Month + 1u, day = t.Day + 1u;
  if (outputKind == OUT_LISTING) return common::Format("%02u-%02u-%04u", day, month, year);
  if (outputKind == OUT_IMPORT) return common::Format("%04u%02u%02u", year, month, day);
  // year - 1900 up to 1999, year - 2000 from then on: two digits for any day number
  return common::Format("%02u.%02u.%02u", day, month, year % 100);
}

void DecodeCallRecord(const uint8_t* answer, const RecordLayout& layout, CallRecordText& out) {
  // Clears the fields that the chosen model leaves unset, so nothing remains from an earlier
  // record.
  out = CallRecordText{};
  link::CalendarTime t;
  uint16_t day = Word(answer), units = Word(answer + 2);
  link::UnitsToDateTime(day, units, layout.UnitSeconds, t);
  Copy(out.Date, FormatRecordDate(t, layout.OutputKind));
  Copy(out.Start, Clock(t));
  // The duration is converted as a time of day on day 0. This overwrites t, so Date and Start must
  // already be copied.
  uint16_t zeroDay = 0, duration = Word(answer + 4);
  link::UnitsToDateTime(zeroDay, duration, layout.UnitSeconds, t);
  Copy(out.Duration, Clock(t));

  const uint8_t* digits;
  if (layout.Model == 1) {
    Copy(out.Extension, common::Format("%3u", answer[6] + 0u));
    Copy(out.Trunk, common::Format("%2u", answer[7] + 0u));
    Copy(out.TrunkOnly, out.Trunk);
    digits = answer + 8;
  } else {
    Copy(out.Extension, common::Format("%3u", Word(answer + 6) + 0u));
    Copy(out.ProgramNumber, FormatProgramNumber(Word(answer + 8)));
    // The top two bits hold the station and the low six the trunk: 0x45 gives station "3", trunk
    // "05" and, with two stations, Trunk "305".
    Copy(out.Station, common::Format("%u", (answer[10] >> 6) + 2u));
    Copy(out.TrunkOnly, common::Format("%02u", answer[10] & 0x3Fu));
    Copy(out.Trunk, std::string(layout.StationCount >= 2 ? out.Station : "") + out.TrunkOnly);
    digits = answer + 11;
  }
  std::string number = UnpackDialledDigits(digits, kNumberWidth);
  number.resize(kNumberWidth, ' ');
  Copy(out.Number, number);
}

}  // namespace kvt::calls

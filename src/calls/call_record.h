// Call records as the exchange sends them (answers to commands 2 and 3) and
// their decoding into the text fields that the writers store.
#pragma once

#include <cstdint>
#include <string>

#include "link/protocol.h"
#include "link/station_time.h"

namespace kvt::calls {

// Output kinds of /b.
enum OutputKindCode : int16_t { OUT_DBASE = 1, OUT_LISTING = 2, OUT_IMPORT = 3 };

// Answers shorter than this are no call record.
inline constexpr int kMinRecordLength = link::protocol::kMinCallRecord;

// One decoded record: zero-terminated CP866 texts.
struct CallRecordText {
  char Date[11] = {};          // by output kind: dd.mm.yy, dd-mm-yyyy or yyyymmdd
  char Start[9] = {};          // hh:mm:ss
  char Duration[9] = {};       // hh:mm:ss, modulo 24 hours
  char Extension[6] = {};      // "%3u"
  char ProgramNumber[6] = {};  // models 2 and 3; empty for model 1
  char Station[2] = {};        // models 2 and 3: station index + 2; empty for model 1
  char Trunk[5] = {};          // model 1 "%2u"; else "%02u", after the station digit with 2+ stations
  char TrunkOnly[4] = {};      // the trunk number without a station digit
  char Number[19] = {};        // dialled digits, blank-padded to 18
};

// What the decoding depends on besides the answer.
struct RecordLayout {
  uint8_t Model = 1;
  int16_t StationCount = 1;
  uint8_t UnitSeconds = 6;
  int16_t OutputKind = OUT_DBASE;
};

// Program number of a linked station's numbering: four blanks for 0, else the
// nibbles from the top (0 skipped, 0xA the digit 0) after a leading 1, "%4u".
std::string FormatProgramNumber(uint16_t value);

// Dialled digits packed two to a byte, high nibble first; nibble 0 ends the
// number, 0xA is the digit 0 and 0xB-0xF are the characters ; < = > ?.
std::string UnpackDialledDigits(const uint8_t* packed, int maxDigits);

// The start date as the output kind writes it.
std::string FormatRecordDate(const link::CalendarTime& t, int16_t outputKind);

// Decodes an answer of at least kMinRecordLength bytes (the bytes beyond the
// answer read 0, as in the link's receive buffer).
void DecodeCallRecord(const uint8_t* answer, const RecordLayout& layout, CallRecordText& out);

}  // namespace kvt::calls

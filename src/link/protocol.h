// Every request the exchange understands and the layout of every record it
// exchanges, in one place: the link, the programs and the virtual exchange
// all use these names.
//
// A request code without bit 7 goes out alone; with bit 7 it carries a data
// block (frame.h). A table is written with its read code plus 0x80, and the
// exchange acknowledges a write with an empty answer. Multi-byte values are
// little-endian.
#pragma once

#include <cstdint>

namespace kvt::link::protocol {

// --- Requests -------------------------------------------------------------

inline constexpr uint8_t kSpeedProbe = 0x00;  // sent raw; answered with 0x00 at the exchange's speed
inline constexpr uint8_t kIdentify = 0x01;
inline constexpr uint8_t kFetchFirst = 0x02;      // the call record in front, dropping nothing
inline constexpr uint8_t kFetchNext = 0x03;       // drops the record sent last, then the next one
inline constexpr uint8_t kSelectStation = 0x84;   // data: the linked station's index 0-2
inline constexpr uint8_t kSetClock = 0x85;        // data: the clock record below
inline constexpr uint16_t kReadNumbers = 0x4001;  // the selected station's number table (two bytes on the line)

// First byte of a two-byte request: 0x40-0x7F.
inline constexpr uint8_t kTwoByteFirst = 0x40;
inline constexpr uint8_t kTwoByteLast = 0x7F;

inline constexpr uint8_t kWriteFlag = 0x80;
constexpr uint8_t WriteCode(uint8_t readCode) { return static_cast<uint8_t>(readCode | kWriteFlag); }
constexpr uint8_t ReadCode(uint8_t writeCode) { return static_cast<uint8_t>(writeCode & ~kWriteFlag); }

// Table reads (writes: WriteCode of them).
inline constexpr uint8_t kTimerSteps = 0x08;      // timer units and defaults; read only
inline constexpr uint8_t kTimerValues = 0x09;     // timer values
inline constexpr uint8_t kForwarding = 0x0A;      // call forwarding
inline constexpr uint8_t kExternalFirst = 0x0C;   // external numbers, group 0-3
inline constexpr uint8_t kDirectionFirst = 0x10;  // incoming-call direction, table 0-6 (6: the intercom)
inline constexpr uint8_t kTrunkFirst = 0x18;      // trunk line 0-5
inline constexpr uint8_t kExtensionFirst = 0x20;  // extension 0-31 (extension k has the number 20 + k)

// Codes of table reads: 0x08-0x3F (0x40-0x7F begin two-byte requests).
constexpr bool IsTableCode(uint8_t code) { return code >= kTimerSteps && code < kTwoByteFirst; }

inline constexpr int kExternalGroups = 4;
inline constexpr int kDirectionTables = 7;
inline constexpr int kMaxTrunks = 6;  // trunk-line records; the direction tables hold as many
inline constexpr int kMaxExtensions = 32;
inline constexpr int kLinkedStations = 3;

constexpr uint8_t ExternalCode(int group) { return static_cast<uint8_t>(kExternalFirst + group); }
constexpr uint8_t DirectionCode(int table) { return static_cast<uint8_t>(kDirectionFirst + table); }
constexpr uint8_t TrunkCode(int line) { return static_cast<uint8_t>(kTrunkFirst + line); }
constexpr uint8_t ExtensionCode(int extension) { return static_cast<uint8_t>(kExtensionFirst + extension); }

// --- Records --------------------------------------------------------------

// Identification answer: byte offsets.
namespace id {
inline constexpr int kDay = 0;          // 16 bits: day number since 1980-01-01
inline constexpr int kTime = 2;         // 16 bits: time units since midnight
inline constexpr int kFlags = 4;        // model 1 bit 0: intercom, bit 3: office; models 2, 3: linked stations
inline constexpr int kModel = 5;        // model code 1-3
inline constexpr int kVersionLow = 6;   // high nibble: last digit before the point; low nibble: after it
inline constexpr int kVersionHigh = 7;  // the digits before that one, read as hexadecimal
inline constexpr int kTrunks = 8;
inline constexpr int kExtensions = 9;
inline constexpr int kBytePause = 10;    // milliseconds before each byte the PC sends
inline constexpr int kKey = 11;          // the frame key; sent plain, every other byte keyed
inline constexpr int kUnitSeconds = 13;  // seconds of a time unit; 0 means 6
inline constexpr int kFactory = 14;      // 16 bits: factory number
inline constexpr int kLength = 16;       // the fixed part
inline constexpr int kName = 16;         // station name (CP866), ended by a zero byte, optional
inline constexpr int kNameMax = 19;      // characters of the name that are kept
}  // namespace id

// Clock record of kSetClock: the day number and the time units, 16 bits each.
inline constexpr int kClockLength = 4;

// Number table of a linked station: 16-bit program numbers, entry j for the
// hardware number of the station's j-th line.
inline constexpr int kNumberEntryBytes = 2;
inline constexpr int kNumberEntries = 104;

// A call-record answer shorter than this is none; models 2 and 3 mark the
// change of station with an answer starting FF FF.
inline constexpr int kMinCallRecord = 8;
inline constexpr uint8_t kMarkerByte = 0xFF;

// Packed digits: two a byte, high half first; 0xA is the digit 0, 0 ends.
inline constexpr int kNumberDigits = 16;  // a telephone number
inline constexpr int kNumberBytes = kNumberDigits / 2;
inline constexpr int kNumbersInGroup = 10;  // external-number group, personal phonebook

// Timer records (kTimerSteps, kTimerValues): 23 slots of 16 bits; slots 0
// and 15 are unused, the other 21 are the timer rows in order.
inline constexpr int kTimerSlots = 23;
inline constexpr int kTimerBytes = 2 * kTimerSlots;
inline constexpr int kTimerRows = 21;
inline constexpr int kTimerUnusedSlot = 15;
// A slot of kTimerSteps: the step length in quarter seconds in its low bits,
// the default number of steps above; of kTimerValues: the duration in eighths
// of a second (steps x step length x 2), the whole slot.
namespace timer {
inline constexpr int kSlotBits = 16;
inline constexpr int kStepShift = 0;
inline constexpr int kStepBits = 12;
inline constexpr int kDefaultShift = kStepShift + kStepBits;
inline constexpr int kDefaultBits = kSlotBits - kDefaultShift;
inline constexpr int kDurationShift = 0;
inline constexpr int kDurationBits = kSlotBits;
}  // namespace timer

// Call forwarding: one byte per extension, the target's index + 1.
inline constexpr int kForwardingBytes = kMaxExtensions;
namespace forwarding {
inline constexpr int kTarget = 0;  // in the extension's part of the record
}  // namespace forwarding

// Incoming-call direction: 10 rows, each a 32-bit extension mask.
inline constexpr int kDirectionRows = 10;
inline constexpr int kMaskBytes = 4;
inline constexpr int kDirectionBytes = kDirectionRows * kMaskBytes;
namespace direction {
inline constexpr int kMask = 0;  // in the row's part of the record
}  // namespace direction

// Trunk line: the flags byte; with software versions above 10 also the exit
// digit, the line type - 1 and the dial buffer (8 packed digits at most).
namespace trunk {
inline constexpr int kFlags = 0;
inline constexpr int kExitDigit = 1;
inline constexpr int kLineType = 2;
inline constexpr int kDialBuffer = 3;
inline constexpr int kDialDigits = 8;
inline constexpr int kShortLength = 1;
inline constexpr int kLongLength = kDialBuffer + kDialDigits / 2;
}  // namespace trunk

// Extension: the settings mask, the priority, the ten phonebook numbers
// packed back to back, and (software versions above 12.1) the direct-call
// number of 2 digits.
namespace extension {
inline constexpr int kSettings = 0;
inline constexpr int kPriority = 4;
inline constexpr int kPhonebook = 5;
inline constexpr int kDirectCallDigits = 2;
inline constexpr int kLargest = kPhonebook + kNumbersInGroup * kNumberBytes + kDirectCallDigits / 2;
}  // namespace extension

// External-number group: ten numbers packed back to back.
inline constexpr int kExternalLargest = kNumbersInGroup * kNumberBytes;

}  // namespace kvt::link::protocol

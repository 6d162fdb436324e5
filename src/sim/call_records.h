// The exchange's buffer of finished calls: a generator of realistic records
// and the text form of a buffer (one line of hexadecimal bytes per record).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "sim/identity.h"

namespace kvt::sim {

using Record = std::vector<uint8_t>;
using RecordBuffer = std::deque<Record>;

// Hardware number of entry j of linked station k (models 2 and 3), and the
// program number the default number tables give it (nibble code).
unsigned HardwareNumber(int station, int entry);
uint16_t DefaultProgramNumber(int station, int entry);

// `count` calls that ended before `nowSeconds` (local time, seconds since
// 1980-01-01), oldest first, in the layout of the identity's model. Models 2
// and 3 also get a few marker entries (0xFF 0xFF). The same seed gives the
// same buffer.
RecordBuffer GenerateCallRecords(const Identity& id, uint32_t seed, int count, int64_t nowSeconds);

// "1E 4B 00 ..." and back; the reader skips blanks, and a '#' starts a comment.
std::string HexLine(const std::vector<uint8_t>& bytes);
bool ParseHexLine(const std::string& line, std::vector<uint8_t>& bytes);

// Files of hex lines, one per record, CR LF line ends; empty lines and
// comment lines are skipped when reading.
bool SaveRecordsFile(const std::string& path, const RecordBuffer& records);
bool LoadRecordsFile(const std::string& path, RecordBuffer& records);

}  // namespace kvt::sim

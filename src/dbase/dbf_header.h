// The fixed part of a dBASE file's header, checked before the file is handed
// to shapelib: a file whose header does not describe its own contents (a
// damaged or foreign file) is refused instead of being appended to.
#pragma once

#include <cstdint>
#include <string>

namespace kvt::dbase {

struct DbfHeader {
  uint32_t Records = 0;       // bytes 4-7
  uint16_t HeaderLength = 0;  // bytes 8-9: the fixed part, the field descriptors and their end mark
  uint16_t RecordLength = 0;  // bytes 10-11: deletion flag and fields

  // Where the records the header counts end (and the end mark follows).
  uint64_t RecordsEnd() const { return HeaderLength + static_cast<uint64_t>(Records) * RecordLength; }
};

inline constexpr int kDbfFixedHeader = 32;  // also the size of one field descriptor
inline constexpr unsigned char kDbfEndMark = 0x1A;

// The header from the first 12 bytes of a file.
DbfHeader DecodeDbfHeader(const unsigned char* head);

// Reads the header of the file at a Linux path; false when the file is
// shorter than its header, names no field, or (unless anyCount) holds fewer
// records than the header counts.
bool ReadDbfHeader(const std::string& path, DbfHeader& out, bool anyCount = false);

// After a failed append the file may end in part of a record: cuts the open
// file back to the records its header counts and puts the end mark after
// them. False when that failed too.
bool CutBackToCountedRecords(int fd);

}  // namespace kvt::dbase

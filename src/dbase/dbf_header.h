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
};

inline constexpr int kDbfFixedHeader = 32;  // also the size of one field descriptor

// Reads the header of the file at a Linux path; false when the file is
// shorter than its header, names no field, or holds fewer records than the
// header counts.
bool ReadDbfHeader(const std::string& path, DbfHeader& out);

}  // namespace kvt::dbase

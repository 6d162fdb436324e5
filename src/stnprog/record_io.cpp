#include "stnprog/record_io.h"

namespace kvt::stnprog {

int ReadRecord(link::StationLink& link, uint8_t readCode) { return link.Query(readCode); }

bool WriteRecord(link::StationLink& link, uint8_t readCode, const Bytes& data) {
  return link.Exchange(static_cast<uint8_t>(readCode | kWriteBit), data.data(), static_cast<int>(data.size())) == 0;
}

}  // namespace kvt::stnprog

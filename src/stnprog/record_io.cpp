#include "stnprog/record_io.h"

namespace kvt::stnprog {

int ReadRecord(link::StationLink& link, uint8_t readCode) { return link.ReadTable(readCode); }

WriteResult WriteRecord(link::StationLink& link, uint8_t readCode, const Bytes& data) {
  const int n = link.Exchange(link::protocol::WriteCode(readCode), data.data(), static_cast<int>(data.size()));
  return n == 0 ? WriteResult::Taken : n > 0 ? WriteResult::Refused : WriteResult::Silent;
}

}  // namespace kvt::stnprog

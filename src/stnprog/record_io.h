// One table record moved over the link: a read request answers the record;
// a write (read code + 128) carries the data and succeeds only when the
// exchange answers with an empty frame.
#pragma once

#include <cstdint>
#include <vector>

#include "link/station_link.h"

namespace kvt::stnprog {

using Bytes = std::vector<uint8_t>;

inline constexpr uint8_t kWriteBit = 0x80;

// The answer's length (its data in link.Buffer(), bytes beyond it 0), or -1.
int ReadRecord(link::StationLink& link, uint8_t readCode);
enum class WriteResult {
  Taken,    // the exchange answered with an empty frame
  Refused,  // it answered with data
  Silent,   // no valid answer after every repetition: the rest of a table is not sent
};
WriteResult WriteRecord(link::StationLink& link, uint8_t readCode, const Bytes& data);

}  // namespace kvt::stnprog

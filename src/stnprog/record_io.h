// One table record moved over the link: a read request answers the record;
// a write (read code + 128) carries the data and succeeds only when the
// exchange answers with an empty frame.
#pragma once

#include <cstdint>
#include <vector>

#include "link/protocol.h"
#include "link/station_link.h"

namespace kvt::stnprog {

using Bytes = std::vector<uint8_t>;

// The answer's length (its data in link.Buffer(), bytes beyond it 0), or -1.
int ReadRecord(link::StationLink& link, uint8_t readCode);
// A write tells a refusal (an answer with data) from silence, which the
// link's WriteTable does not: a table stops sending at a silent exchange.
enum class WriteResult {
  Taken,    // the exchange answered with an empty frame
  Refused,  // it answered with data
  Silent,   // no valid answer after every repetition: the rest of a table is not sent
};
WriteResult WriteRecord(link::StationLink& link, uint8_t readCode, const Bytes& data);

}  // namespace kvt::stnprog

// One table record moved over the link: a read request answers the record;
// a write (read code + 128) carries the data and succeeds only when the
// exchange answers with an empty frame.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "link/protocol.h"
#include "link/station_link.h"
#include "stnprog/zag_tbl.h"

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

// A table of `count` records, record i at request firstCode + i, its counter
// label(i) on the progress row. Reading shows the counter before each record,
// decodes it and stops at the first that fails (false). Writing shows the
// counter after each record (marked when it failed) and stops at a silent
// exchange; failed is set when any record failed. Both end with the table's
// end mark.
bool ReadRecords(link::StationLink& link, ZagTbl& progress, int count, uint8_t firstCode,
                 const std::function<int(int)>& label, const std::function<void(int, const uint8_t*, int)>& decode);
void WriteRecords(link::StationLink& link, ZagTbl& progress, int count, uint8_t firstCode,
                  const std::function<int(int)>& label, const std::function<Bytes(int)>& encode, bool& failed);

}  // namespace kvt::stnprog

// One table record moved over the link: a read request answers the record;
// a write (read code + 128) carries the data and succeeds only when the
// exchange answers with an empty frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/protocol.h"
#include "link/station_link.h"
#include "tables/progress.h"

namespace kvt::stnprog {

using Bytes = std::vector<uint8_t>;

// The answer's length (its data in link.Buffer(), bytes beyond it 0), or -1.
int ReadRecord(link::StationLink& link, uint8_t readCode);
// A write tells a refusal (an answer with data) from silence, which the
// link's WriteTable does not.
enum class WriteResult {
  Taken,    // the exchange answered with an empty frame
  Refused,  // it answered with data
  Silent,   // no valid answer after every repetition
  Gone,     // the line went away: no record can follow
};

// Tells the transfer's progress of a failed request: the link's reason, or a
// text.
void TellRequestFailed(Progress& progress, int code, const link::LinkFailure& why);
void TellRequestFailed(Progress& progress, int code, const std::string& why);
// Tells the progress of the write as it is sent and when it was taken, and
// of its failure.
WriteResult WriteRecord(link::StationLink& link, Progress& progress, uint8_t readCode, const Bytes& data);

// A table of `count` records, record i at request firstCode + i, its counter
// label(i) on the progress row. Reading shows the counter before each record,
// decodes it and stops at the first that fails (false). Writing sends every
// record, a refused or unanswered one included, unless the line went away;
// it shows the counter after each (marked when it failed), and returns
// false when any record failed. Both end with the table's end mark.
bool ReadRecords(link::StationLink& link, Progress& progress, int count, uint8_t firstCode,
                 const std::function<int(int)>& label, const std::function<void(int, const uint8_t*, int)>& decode);
bool WriteRecords(link::StationLink& link, Progress& progress, int count, uint8_t firstCode,
                  const std::function<int(int)>& label, const std::function<Bytes(int)>& encode);

}  // namespace kvt::stnprog

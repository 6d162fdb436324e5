// The record lines of stnserv's two text outputs read back: the listing
// (/b:2, with the header each run writes) and the import text (/b:3). A
// line counts as a record only when stnserv's own writer gives it back from
// the fields read, so any damage to a line is found.
#pragma once

#include <string>
#include <string_view>

#include "stncalls/call.h"

namespace kvt::stncalls {

enum class LineKind { Record, Header, Damaged };

// One line (CP866, without its line end) of either text output. For a
// damaged line, reason (UTF-8) says what is wrong with it.
LineKind ReadRecordLine(std::string_view line, Call& out, std::string& reason);

// A damaged line that ends in a whole record: a new record that was
// appended onto a line cut short (by a power loss or an editor). Where the
// record begins, 0 when the line ends in none.
std::size_t RecordAtEnd(std::string_view line, Call& out);

}  // namespace kvt::stncalls

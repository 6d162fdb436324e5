// The text fields of a call record, in any of the three output forms, into
// the call the store keeps: dates and times checked and normalised, numbers
// read, texts trimmed of their padding and converted from CP866.
#pragma once

#include <string>
#include <string_view>

#include "calls/call_record.h"
#include "stncalls/call.h"

namespace kvt::stncalls {

// Fills out from the record's fields; Date is in the form of outputKind
// (calls::OUT_DBASE, OUT_LISTING or OUT_IMPORT). False with a reason
// (CP866) for a field that is no date, time or number.
bool ToCall(const calls::CallRecordText& r, int outputKind, Call& out, std::string& reason);

// False with a reason (UTF-8) naming the field when the text holds a
// control character, which stnserv never writes.
bool CheckTextField(std::string_view text, const char* field, std::string& reason);

// The text without blanks (and control characters) at its end.
std::string_view TrimEnd(std::string_view text);
std::string_view Trim(std::string_view text);

}  // namespace kvt::stncalls

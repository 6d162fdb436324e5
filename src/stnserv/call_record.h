// The service program's names for the call records and their decoding (they live in calls/, which
// stncalls shares).
#pragma once

#include "calls/call_record.h"

namespace kvt::stnserv {

using enum calls::OutputKindCode;
using calls::CallRecordText;
using calls::DecodeCallRecord;
using calls::FormatProgramNumber;
using calls::FormatRecordDate;
using calls::kMinRecordLength;
using calls::OutputKindCode;
using calls::RecordLayout;
using calls::UnpackDialledDigits;

}  // namespace kvt::stnserv

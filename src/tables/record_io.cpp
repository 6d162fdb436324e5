#include "tables/record_io.h"

#include "text/cp866.h"

namespace kvt::stnprog {

void TellRequestFailed(Progress& progress, int code, const std::string& why) { progress.RequestFailed(code, why); }

void TellRequestFailed(Progress& progress, int code, const link::LinkFailure& why) {
  const std::string reason = link::DescribeFailure(why);
  TellRequestFailed(progress, code, reason.empty() ? std::string("причина неизвестна"_cp) : reason);
}

int ReadRecord(link::StationLink& link, uint8_t readCode) { return link.ReadTable(readCode); }

// An answer with data is a refusal, and the link keeps it as its failure.
WriteResult WriteRecord(link::StationLink& link, Progress& progress, uint8_t readCode, const Bytes& data) {
  progress.RecordWritten(RecordWrite::Sending);
  if (link.WriteTable(readCode, data.data(), static_cast<int>(data.size())) == 0) {
    progress.RecordWritten(RecordWrite::Taken);
    return WriteResult::Taken;
  }
  TellRequestFailed(progress, readCode | link::protocol::kWriteFlag, link.LastFailure());
  switch (link.LastFailure().Kind) {
    case link::FailureKind::UnexpectedAnswer: return WriteResult::Refused;
    case link::FailureKind::LineGone: return WriteResult::Gone;
    default: return WriteResult::Silent;
  }
}

bool ReadRecords(link::StationLink& link, Progress& progress, int count, uint8_t firstCode,
                 const std::function<int(int)>& label, const std::function<void(int, const uint8_t*, int)>& decode) {
  for (int i = 0; i < count; ++i) {
    if (label) progress.Counter(label(i), false);
    const int n = ReadRecord(link, static_cast<uint8_t>(firstCode + i));
    if (n < 0) {
      progress.EndMark(true);
      return false;
    }
    decode(i, link.Buffer(), n);
  }
  progress.EndMark(false);
  return true;
}

bool WriteRecords(link::StationLink& link, Progress& progress, int count, uint8_t firstCode,
                  const std::function<int(int)>& label, const std::function<Bytes(int)>& encode) {
  bool any = false;
  for (int i = 0; i < count; ++i) {
    const WriteResult r = WriteRecord(link, progress, static_cast<uint8_t>(firstCode + i), encode(i));
    if (label) progress.Counter(label(i), r != WriteResult::Taken);
    any |= r != WriteResult::Taken;
    if (r == WriteResult::Gone) break;
  }
  progress.EndMark(any);
  return !any;
}

}  // namespace kvt::stnprog

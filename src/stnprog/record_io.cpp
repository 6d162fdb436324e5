/*
 * Moves single records and whole tables over the link and reports each step on the progress row.
 * ReadRecords and WriteRecords walk consecutive request codes, and each ends its row exactly once
 * on every path, which keeps the following tables on their own rows.
 */
#include "stnprog/record_io.h"

namespace kvt::stnprog {

int ReadRecord(link::StationLink& link, uint8_t readCode) { return link.ReadTable(readCode); }

// An answer with data is a refusal, and the link keeps it as its failure.
WriteResult WriteRecord(link::StationLink& link, uint8_t readCode, const Bytes& data) {
  if (link.WriteTable(readCode, data.data(), static_cast<int>(data.size())) == 0) return WriteResult::Taken;
  // The link's last failure describes this write only until the next request, so it is examined at
  // once.
  return link.LastFailure().Kind == link::FailureKind::UnexpectedAnswer ? WriteResult::Refused : WriteResult::Silent;
}

bool ReadRecords(link::StationLink& link, ZagTbl& progress, int count, uint8_t firstCode,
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

void WriteRecords(link::StationLink& link, ZagTbl& progress, int count, uint8_t firstCode,
                  const std::function<int(int)>& label, const std::function<Bytes(int)>& encode, bool& failed) {
  bool any = false;
  for (int i = 0; i < count; ++i) {
    const WriteResult r = WriteRecord(link, static_cast<uint8_t>(firstCode + i), encode(i));
    if (label) progress.Counter(label(i), r != WriteResult::Taken);
    any |= r != WriteResult::Taken;
    // A refused record does not stop the table, but silence does, after the failed counter has
    // been shown.
    if (r == WriteResult::Silent) break;
  }
  // Only ever raised, never cleared, so one flag can gather the failures of several tables.
  if (any) failed = true;
  progress.EndMark(any);
}

}  // namespace kvt::stnprog

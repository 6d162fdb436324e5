#include "stnserv/db_writer.h"

#include "common/err_report.h"

namespace kvt::stnserv {

bool DbWriter::Fail(int16_t code) {
  s_.Err.SetErr(kProgramName, code, s_.OutName.c_str());
  return false;
}

// With the extra check the database is opened for each record instead.
bool DbWriter::Open() {
  if (s_.ExtraCheck || db_.Open(s_.OutName)) return true;
  return Fail(common::ERR_BASE_OPEN);
}

// The new record with its fields, not yet written.
bool DbWriter::BuildRecord(const CallRecordText& r) {
  if (!db_.AppendBlank()) return false;
  const bool linked = s_.Link.Model > 1;
  struct Put {
    const char* Field;
    const char* Text;
    bool Wanted;
  } puts[] = {
      {"DATE", r.Date, true},
      {"TIME", r.Start, true},
      {"AL", r.Extension, true},
      {"TLF", r.Number, true},
      {"LONG", r.Duration, true},
      {"SL", r.Trunk, true},
      {"NOMSTA", r.Station, linked && s_.StationCount >= 2},
      {"PRNOM", r.ProgramNumber, linked},
  };
  for (const Put& p : puts)
    if (p.Wanted && !db_.PutField(p.Field, p.Text)) return false;
  return true;
}

bool DbWriter::Store(const CallRecordText& record) {
  if (s_.ExtraCheck && !db_.Open(s_.OutName)) return Fail(common::ERR_BASE_WRITE);
  bool ok = BuildRecord(record) && db_.WriteRecord();
  if (s_.ExtraCheck) db_.Close();
  return ok || Fail(common::ERR_BASE_WRITE);
}

// Compared field by field as they would be stored; a database that cannot
// be opened or a record that cannot be built is no match (storing it then
// fails as it would have).
bool DbWriter::SameAsLastStored(const CallRecordText& record) {
  if (s_.ExtraCheck && !db_.Open(s_.OutName)) return false;
  const bool same = BuildRecord(record) && db_.SameAsLastRecord();
  if (s_.ExtraCheck) db_.Close();
  return same;
}

void DbWriter::Close() { db_.Close(); }

}  // namespace kvt::stnserv

#include "stnserv/db_writer.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "common/dos_path.h"
#include "common/err_report.h"
#include "common/format.h"
#include "common/user_notes.h"
#include "dbase/call_db.h"
#include "text/cp866.h"
#include "text/errno_text.h"

namespace kvt::stnserv {

namespace {

// The record's text a field of the call database holds.
const char* FieldText(const CallRecordText& r, std::string_view field) {
  if (field == dbase::kCallDate) return r.Date;
  if (field == dbase::kCallTime) return r.Start;
  if (field == dbase::kCallExtension) return r.Extension;
  if (field == dbase::kCallNumber) return r.Number;
  if (field == dbase::kCallDuration) return r.Duration;
  if (field == dbase::kCallTrunk) return r.Trunk;
  if (field == dbase::kCallStation) return r.Station;
  return r.ProgramNumber;
}

}  // namespace

bool DbWriter::Fail(int16_t code) {
  s_.Err.SetErr(kProgramName, code, s_.OutName.c_str());
  return false;
}

// A database without a field this exchange's records fill is refused when
// it is opened, before any record is fetched. With the extra check the
// database is opened again for each record.
bool DbWriter::Open() {
  if (!db_.Open(s_.OutName)) {
    common::TellUser(s_.OutName + ": "_cp + "не база dBASE III или её заголовок повреждён"_cp);
    return Fail(common::ERR_BASE_OPEN);
  }
  bool fits = true;
  for (const dbase::CallDbField& f : dbase::kCallDbFields)
    if (dbase::CallFieldWritten(f, s_.Link.Model, s_.StationCount))
      fits = FieldUsable(f.Name, db_.CharFieldWidth(f.Name)) && fits;
  if (s_.ExtraCheck || !fits) db_.Close();
  return fits || Fail(common::ERR_BASE_OPEN);
}

bool DbWriter::FieldUsable(const char* field, int width) {
  if (width > 0) return true;
  const std::string name = field;
  if (!quiet_)
    common::TellUser(s_.OutName + ": "_cp +
                     (width == 0
                          ? "нет поля "_cp + name + ", нужного для этой станции; переименуйте базу и создайте "_cp +
                                "новую: mkcalldb "_cp + common::ResolveDosPath(s_.OutName)
                          : "поле "_cp + name + " не символьное (нужен тип C)"_cp));
  return false;
}

bool DbWriter::PutField(const char* field, const char* text) {
  const int width = db_.CharFieldWidth(field);
  const std::string what = s_.OutName + ": "_cp;
  if (!FieldUsable(field, width)) return false;
  const std::string value = text;
  const std::size_t kept = value.find_last_not_of(' ') + 1;  // trailing blanks are no loss
  if (!quiet_ && kept > static_cast<std::size_t>(width) && cutTold_.insert(field).second)
    common::TellUser(what +
                     common::Format("поле %s шириной %d: \"%s\" записано как \"%.*s\"; нужна ширина не меньше %zu"_cp,
                                    field, width, value.substr(0, kept).c_str(), width, value.c_str(), kept));
  return db_.PutField(field, text);
}

bool DbWriter::BuildRecord(const CallRecordText& r) {
  if (!db_.AppendBlank()) return false;
  for (const dbase::CallDbField& f : dbase::kCallDbFields)
    if (dbase::CallFieldWritten(f, s_.Link.Model, s_.StationCount) && !PutField(f.Name, FieldText(r, f.Name)))
      return false;
  return true;
}

bool DbWriter::Store(const CallRecordText& record) {
  if (s_.ExtraCheck && !db_.Open(s_.OutName)) return Fail(common::ERR_BASE_WRITE);
  bool ok = BuildRecord(record) && WriteRecord();
  if (s_.ExtraCheck) db_.Close();
  return ok || Fail(common::ERR_BASE_WRITE);
}

bool DbWriter::WriteRecord() {
  if (db_.WriteRecord()) return true;
  common::TellUser(s_.OutName + ": "_cp + "запись не сохранена: "_cp + text::ErrnoText(errno));
  return false;
}

// Compared field by field as they would be stored; a database that cannot
// be opened or a record that cannot be built is no match (storing it then
// fails as it would have).
bool DbWriter::SameAsLastStored(const CallRecordText& record) {
  if (s_.ExtraCheck && !db_.Open(s_.OutName)) return false;
  // A record that does not match goes on to Store, which puts the same fields again and tells the
  // user then.
  quiet_ = true;
  const bool same = BuildRecord(record) && db_.SameAsLastRecord();
  quiet_ = false;
  if (s_.ExtraCheck) db_.Close();
  return same;
}

void DbWriter::Close() { db_.Close(); }

}  // namespace kvt::stnserv

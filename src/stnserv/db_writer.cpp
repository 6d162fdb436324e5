#include "stnserv/db_writer.h"

#include <cerrno>
#include <cstring>

#include "common/err_report.h"
#include "common/errno_text.h"
#include "common/format.h"
#include "common/user_notes.h"
#include "text/cp866.h"

namespace kvt::stnserv {

bool DbWriter::Fail(int16_t code) {
  s_.Err.SetErr(kProgramName, code, s_.OutName.c_str());
  return false;
}

// With the extra check the database is opened for each record instead.
bool DbWriter::Open() {
  if (s_.ExtraCheck || db_.Open(s_.OutName)) return true;
  common::TellUser(s_.OutName + ": "_cp + "не база dBASE III или её заголовок повреждён"_cp);
  return Fail(common::ERR_BASE_OPEN);
}

bool DbWriter::PutField(const char* field, const char* text) {
  const int width = db_.CharFieldWidth(field);
  const std::string what = s_.OutName + ": "_cp;
  if (width <= 0) {
    const std::string name = field;
    if (!quiet_)
      common::TellUser(what + (width == 0 ? "нет поля "_cp + name + "; создайте базу с нужными полями: mkcalldb"_cp
                                          : "поле "_cp + name + " не символьное (нужен тип C)"_cp));
    return false;
  }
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
    if (p.Wanted && !PutField(p.Field, p.Text)) return false;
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
  common::TellUser(s_.OutName + ": "_cp + "запись не сохранена: "_cp + common::ErrnoText(errno));
  return false;
}

// Compared field by field as they would be stored; a database that cannot
// be opened or a record that cannot be built is no match (storing it then
// fails as it would have).
bool DbWriter::SameAsLastStored(const CallRecordText& record) {
  if (s_.ExtraCheck && !db_.Open(s_.OutName)) return false;
  quiet_ = true;
  const bool same = BuildRecord(record) && db_.SameAsLastRecord();
  quiet_ = false;
  if (s_.ExtraCheck) db_.Close();
  return same;
}

void DbWriter::Close() { db_.Close(); }

}  // namespace kvt::stnserv

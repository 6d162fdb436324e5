#include "stncalls/db_records.h"

#include <cstring>

#include "calls/call_record.h"
#include "dbase/call_db.h"
#include "stncalls/call_fields.h"
#include "stncalls/messages.h"
#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

// A text too long for the record's field is put as one that no check
// passes, so the record is refused rather than read cut.
template <std::size_t N>
void Put(char (&field)[N], std::string_view text) {
  if (text.size() >= N) text = "?";
  std::memcpy(field, text.data(), text.size());
  field[text.size()] = '\0';
}

}  // namespace

bool CheckCallDatabase(const dbase::DatabaseReader& db, std::string& reason) {
  for (const dbase::CallDbField& f : dbase::kCallDbFields)
    if (f.Use == dbase::CallFieldUse::Always && db.CharFieldWidth(f.Name) <= 0) {
      reason = Shown(std::string("нет символьного поля "_cp) + f.Name + "; это не база звонков"_cp);
      return false;
    }
  return true;
}

// SL holds the station digit before the trunk when NOMSTA is written.
bool CallFromDatabase(const dbase::DatabaseReader& db, Call& out, std::string& reason) {
  calls::CallRecordText r;
  const std::string station(Trim(db.Field(dbase::kCallStation)));
  const std::string trunkField = db.Field(dbase::kCallTrunk);
  std::string_view trunk = Trim(trunkField);
  if (!station.empty() && trunk.size() == 3 && trunk[0] == station[0]) trunk.remove_prefix(1);
  Put(r.Date, Trim(db.Field(dbase::kCallDate)));
  Put(r.Start, Trim(db.Field(dbase::kCallTime)));
  Put(r.Duration, Trim(db.Field(dbase::kCallDuration)));
  Put(r.Extension, Trim(db.Field(dbase::kCallExtension)));
  Put(r.ProgramNumber, Trim(db.Field(dbase::kCallProgramNumber)));
  Put(r.Station, station);
  Put(r.TrunkOnly, trunk);
  if (!ToCall(r, calls::OUT_DBASE, out, reason)) return false;
  const std::string number = db.Field(dbase::kCallNumber);
  if (!CheckTextField(number, "TLF", reason)) return false;
  out.Number = text::ToUtf8(TrimEnd(number));  // as it stands, however wide the field
  return true;
}

}  // namespace kvt::stncalls

#include "stncalls/db_records.h"

#include <cstring>

#include "calls/call_record.h"
#include "stncalls/call_fields.h"
#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

constexpr const char* kNeeded[] = {"DATE", "TIME", "AL", "TLF", "LONG", "SL"};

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
  for (const char* name : kNeeded)
    if (db.CharFieldWidth(name) <= 0) {
      reason = std::string("нет символьного поля "_cp) + name + "; это не база звонков"_cp;
      return false;
    }
  return true;
}

// SL holds the station digit before the trunk when NOMSTA is written.
bool CallFromDatabase(const dbase::DatabaseReader& db, Call& out, std::string& reason) {
  calls::CallRecordText r;
  const std::string station(Trim(db.Field("NOMSTA")));
  const std::string trunkField = db.Field("SL");
  std::string_view trunk = Trim(trunkField);
  if (!station.empty() && trunk.size() == 3 && trunk[0] == station[0]) trunk.remove_prefix(1);
  Put(r.Date, Trim(db.Field("DATE")));
  Put(r.Start, Trim(db.Field("TIME")));
  Put(r.Duration, Trim(db.Field("LONG")));
  Put(r.Extension, Trim(db.Field("AL")));
  Put(r.ProgramNumber, Trim(db.Field("PRNOM")));
  Put(r.Station, station);
  Put(r.TrunkOnly, trunk);
  if (!ToCall(r, calls::OUT_DBASE, out, reason)) return false;
  out.Number = text::ToUtf8(TrimEnd(db.Field("TLF")));  // as it stands, however wide the field
  return true;
}

}  // namespace kvt::stncalls

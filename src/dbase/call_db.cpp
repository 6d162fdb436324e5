/*
 * Filters the one field list two ways: by installation when a database is created, by model and
 * station count for each record.
 */
#include "dbase/call_db.h"

namespace kvt::dbase {

bool CallFieldWritten(const CallDbField& field, int model, int stationCount) {
  switch (field.Use) {
    case CallFieldUse::Always: return true;
    case CallFieldUse::Linked: return model > 1;
    case CallFieldUse::LinkedStations: return model > 1 && stationCount >= 2;
  }
  return false;
}

std::vector<CharField> CallDatabaseFields(bool model1Only) {
  std::vector<CharField> fields;
  // Station count plays no part here, so a model 2 record with one station still has a NOMSTA
  // column.
  for (const CallDbField& f : kCallDbFields)
    if (f.Use == CallFieldUse::Always || !model1Only) fields.push_back({f.Name, f.Width});
  return fields;
}

}  // namespace kvt::dbase

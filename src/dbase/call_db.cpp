/*
 * Gives the fields of a new call database: 48 characters a record, 53 with NOMSTA and PRNOM.
 */
#include "dbase/call_db.h"

namespace kvt::dbase {

std::vector<CharField> CallDatabaseFields(bool model1Only) {
  std::vector<CharField> fields = {{"DATE", 8}, {"TIME", 8}, {"AL", 3}, {"TLF", 18}, {"LONG", 8}, {"SL", 3}};
  if (!model1Only) fields.insert(fields.end(), {{"NOMSTA", 1}, {"PRNOM", 4}});
  return fields;
}

}  // namespace kvt::dbase

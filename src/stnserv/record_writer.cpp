/*
 * Makes the writer for the chosen output kind, owned by the caller; any kind but database and
 * listing gets the import writer.
 */
#include "stnserv/record_writer.h"

#include "stnserv/db_writer.h"
#include "stnserv/text_writers.h"

namespace kvt::stnserv {

std::unique_ptr<RecordWriter> MakeRecordWriter(Stnserv& s) {
  switch (s.OutputKind) {
    case OUT_DBASE: return std::make_unique<DbWriter>(s);
    case OUT_LISTING: return std::make_unique<ListingWriter>(s);
    default: return std::make_unique<ImportWriter>(s);
  }
}

}  // namespace kvt::stnserv

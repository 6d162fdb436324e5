// Call records into the dBASE database (/b:1).
#pragma once

#include <set>
#include <string>

#include "dbase/database.h"
#include "stnserv/record_writer.h"

namespace kvt::stnserv {

class DbWriter : public RecordWriter {
 public:
  explicit DbWriter(Stnserv& s) : s_(s) {}
  bool Open() override;
  bool Store(const CallRecordText& record) override;
  bool SameAsLastStored(const CallRecordText& record) override;
  void Close() override;

 private:
  // The new record with its fields, not yet written.
  bool BuildRecord(const CallRecordText& record);
  // Puts one text; unless quiet_, tells the user why a field cannot take it,
  // and (once per field and run) when a text is cut to a field's width.
  bool PutField(const char* field, const char* text);
  // Whether a field of that width (0 missing, -1 not characters) can take
  // texts; unless quiet_, tells the user why not.
  bool FieldUsable(const char* field, int width);
  // Writes the record built; tells the user why it could not.
  bool WriteRecord();
  bool Fail(int16_t code);

  Stnserv& s_;
  dbase::Database db_;
  std::set<std::string> cutTold_;
  bool quiet_ = false;  // comparing, not storing
};

}  // namespace kvt::stnserv

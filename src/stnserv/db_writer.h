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
  void Close() override;

 private:
  bool PutFields(const CallRecordText& record);
  // Puts one text; tells the user why a field cannot take it, and (once per
  // field and run) when a text is cut to a field's width.
  bool PutField(const char* field, const char* text);
  bool Fail(int16_t code);

  Stnserv& s_;
  dbase::Database db_;
  std::set<std::string> cutTold_;
};

}  // namespace kvt::stnserv

// Call records into the dBASE database (/b:1).
#pragma once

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
  bool BuildRecord(const CallRecordText& record);
  bool Fail(int16_t code);

  Stnserv& s_;
  dbase::Database db_;
};

}  // namespace kvt::stnserv

// The output of a download: one interface, an implementation per /b kind.
// Each operation sets its own error code (place "Stnserv", the output file
// name as detail) and returns false on failure.
#pragma once

#include <memory>

#include "stnserv/call_record.h"
#include "stnserv/stnserv.h"

namespace kvt::stnserv {

class RecordWriter {
 public:
  virtual ~RecordWriter() = default;
  // Before the loop: the database (unless ExtraCheck) or the text file.
  virtual bool Open() = 0;
  // Once per run before the first record (only the listing has one).
  virtual bool WriteHeader() { return true; }
  // The record is stored when this returns true.
  virtual bool Store(const CallRecordText& record) = 0;
  // True when the record, as Store would write it, is the last record the
  // output held before this run (the one a killed run may have left stored
  // but not yet dropped by the exchange).
  virtual bool SameAsLastStored(const CallRecordText& record) = 0;
  virtual void Close() = 0;
};

// The writer of s.OutputKind for s.OutName.
std::unique_ptr<RecordWriter> MakeRecordWriter(Stnserv& s);

}  // namespace kvt::stnserv

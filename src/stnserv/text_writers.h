// Call records into a text file, appended: the listing (/b:2) and the import
// text (/b:3).
#pragma once

#include <string>

#include "stnserv/record_writer.h"
#include "stnserv/text_file.h"

namespace kvt::stnserv {

class TextWriter : public RecordWriter {
 public:
  explicit TextWriter(Stnserv& s) : s_(s) {}
  bool Open() override;
  bool Store(const CallRecordText& record) override;
  bool SameAsLastStored(const CallRecordText& record) override;
  void Close() override;

 protected:
  virtual std::string Line(const CallRecordText& record) const = 0;
  // Whether a line of the file is a record's (not a header's).
  virtual bool IsRecordLine(const std::string& line) const { return !line.empty(); }
  bool WriteLine(const std::string& line);

  Stnserv& s_;
  TextFile file_;
  std::string lastLine_;  // the file's last whole line when it was opened
};

class ListingWriter : public TextWriter {
 public:
  using TextWriter::TextWriter;
  bool WriteHeader() override;

 protected:
  std::string Line(const CallRecordText& record) const override;
  bool IsRecordLine(const std::string& line) const override;
};

class ImportWriter : public TextWriter {
 public:
  using TextWriter::TextWriter;

 protected:
  std::string Line(const CallRecordText& record) const override;
};

}  // namespace kvt::stnserv

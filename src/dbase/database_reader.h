// Reading a dBASE III file record by record, its texts as they are stored
// (code page 866, blank-padded to the field's width). The file is never
// written. Every whole record the file holds is read, also when the header
// counts another number (a download cut by a power loss, a file cut short):
// the caller tells the difference.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvt::dbase {

class DatabaseReader {
 public:
  DatabaseReader() = default;
  ~DatabaseReader();
  DatabaseReader(const DatabaseReader&) = delete;
  DatabaseReader& operator=(const DatabaseReader&) = delete;

  // Opens the file at a Linux path; false when it is missing or no sound
  // dBASE file (its header does not describe its fields).
  bool Open(const std::string& path);
  void Close();

  // The whole records the file holds.
  int RecordCount() const { return count_; }
  // The records the header counts.
  int HeaderCount() const { return headerCount_; }
  // Bytes after the last whole record that are neither a record nor the end mark.
  int PartBytes() const { return partBytes_; }
  // Width of a character field; 0 when there is no field of that name, -1
  // when the field is of another type.
  int CharFieldWidth(std::string_view name) const;

  // Makes record i (from 0) the current one; false when it cannot be read.
  bool Read(int i);
  bool Deleted() const { return !record_.empty() && record_[0] == '*'; }
  // The current record's text of a field; "" for a field not there.
  std::string Field(std::string_view name) const;

 private:
  struct FieldPlace {
    std::string Name;
    char Type = 'C';
    int Offset = 0;
    int Width = 0;
  };
  const FieldPlace* Find(std::string_view name) const;

  int fd_ = -1;
  int count_ = 0;
  int headerCount_ = 0;
  int partBytes_ = 0;
  int headerLength_ = 0;
  int recordLength_ = 0;
  std::vector<FieldPlace> fields_;
  std::string record_;
};

}  // namespace kvt::dbase

// The call-record database: a dBASE III file, opened as it exists (its
// structure is never changed), records appended one at a time. Every record
// written is on disk, with the header's record count covering it, when
// WriteRecord returns true.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvt::dbase {

// A character field of a database to create.
struct CharField {
  const char* Name;
  int Width;
};

class Database {
 public:
  Database();
  ~Database();  // closes: whoever holds the database closes it, the exit
                // routine through the program's clean-up
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens an existing file by its DOS name; false when it is missing, not
  // writable or not a dBASE file.
  bool Open(std::string_view dosName);
  bool IsOpen() const;

  // Starts a new record with every field blank; it reaches the file only
  // through WriteRecord.
  bool AppendBlank();

  // Puts a CP866 text into a character field of the new record, cut or padded
  // with blanks to the field's width. False for a missing field or a field of
  // another type (the record keeps its other fields).
  bool PutField(std::string_view name, std::string_view text);

  // Stores the new record at the end of the file and updates the header
  // (date of last update, record count); both are synced to the disk
  // together before it returns. False on any write failure; the file then
  // takes no further writes.
  bool WriteRecord();

  // Closes the file; a record started but not written is dropped. False when
  // a write failed at any time since Open; the file then ends with the
  // records its header counts (no part of a failed record stays).
  bool Close();

  int RecordCount() const;

  // True when the record being built (AppendBlank, PutField) is byte for byte
  // the last record the header counts; false for an empty database.
  bool SameAsLastRecord() const;
  // Width of a character field of the open file; 0 when there is no field of
  // that name, -1 when the field is of another type.
  int CharFieldWidth(std::string_view name) const;

 private:
  struct Handle;
  Handle* handle_ = nullptr;
  std::vector<char> record_;  // record being built: deletion flag, then the fields
};

// Creates an empty database with the given character fields; refuses a file
// that already exists. The header names code page 866 as the text encoding.
bool CreateDatabase(std::string_view dosName, const std::vector<CharField>& fields);

}  // namespace kvt::dbase

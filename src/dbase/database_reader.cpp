/*
 * Reads a dBASE file through a shapelib handle, one record at a time. Open turns the field
 * descriptors into a table of offsets, Read copies a raw record into record_, and Field cuts its
 * text out of that copy, so Field gives nothing until both have succeeded.
 */
#include "dbase/database_reader.h"

#include <shapefil.h>
#include <strings.h>

#include "dbase/dbf_open.h"

namespace kvt::dbase {

namespace {

DBFHandle AsHandle(void* p) { return static_cast<DBFHandle>(p); }

}  // namespace

DatabaseReader::~DatabaseReader() { Close(); }

void DatabaseReader::Close() {
  if (dbf_) DBFClose(AsHandle(dbf_));
  dbf_ = nullptr;
  fields_.clear();
  record_.clear();
  count_ = 0;
}

bool DatabaseReader::Open(const std::string& path) {
  Close();
  DBFHandle dbf = OpenDbfForReading(path);
  if (!dbf) return false;
  dbf_ = dbf;
  // Offset 0 holds the deletion flag, so fields start at 1: widths 8, 8 and 3 give offsets 1, 9
  // and 17, and the sum ends at the record length, 20.
  int offset = 1;
  for (int i = 0; i < DBFGetFieldCount(dbf); ++i) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0;
    DBFGetFieldInfo(dbf, i, name, &width, nullptr);
    fields_.push_back({name, DBFGetNativeFieldType(dbf, i), offset, width});
    offset += width;
  }
  // The record must be exactly the deletion flag and the fields.
  if (fields_.empty() || offset != dbf->nRecordLength) {
    Close();
    return false;
  }
  recordLength_ = offset;
  count_ = DBFGetRecordCount(dbf);
  return true;
}

const DatabaseReader::FieldPlace* DatabaseReader::Find(std::string_view name) const {
  for (const FieldPlace& f : fields_)
    if (f.Name.size() == name.size() && strncasecmp(f.Name.data(), name.data(), name.size()) == 0) return &f;
  return nullptr;
}

int DatabaseReader::CharFieldWidth(std::string_view name) const {
  const FieldPlace* f = Find(name);
  if (!f) return 0;
  return f->Type == 'C' ? f->Width : -1;
}

bool DatabaseReader::Read(int i) {
  // Cleared before the checks, so that after a failed read Field returns "" and not the previous
  // record's text.
  record_.clear();
  if (!dbf_ || i < 0 || i >= count_) return false;
  const char* tuple = DBFReadTuple(AsHandle(dbf_), i);
  if (!tuple) return false;
  record_.assign(tuple, recordLength_);
  return true;
}

std::string DatabaseReader::Field(std::string_view name) const {
  const FieldPlace* f = Find(name);
  if (!f || record_.empty()) return {};
  return record_.substr(f->Offset, f->Width);
}

}  // namespace kvt::dbase

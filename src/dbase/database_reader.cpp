/*
 * Reads dBASE records by position, with shapelib used only to learn how the fields lie in a
 * record. Open takes that layout, closes the library's handle and keeps a file descriptor of its
 * own. Read then loads one record into record_, and Field looks only at that copy, so a Read must
 * succeed before a field has text.
 */
#include "dbase/database_reader.h"

#include <fcntl.h>
#include <shapefil.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dbase/dbf_header.h"
#include "dbase/dbf_open.h"

namespace kvt::dbase {

DatabaseReader::~DatabaseReader() { Close(); }

void DatabaseReader::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  fields_.clear();
  record_.clear();
  count_ = headerCount_ = partBytes_ = 0;
}

// The fields come from the library; the records are read from the file
// itself, as many as it holds.
bool DatabaseReader::Open(const std::string& path) {
  Close();
  DBFHandle dbf = OpenDbfForReading(path);
  if (!dbf) return false;
  // Byte 0 of a record is the deletion flag, so the first field starts at 1. Fields of widths 8
  // and 2 get offsets 1 and 9, and the sum ends at 11, which must equal the record length.
  int offset = 1;
  for (int i = 0; i < DBFGetFieldCount(dbf); ++i) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0;
    DBFGetFieldInfo(dbf, i, name, &width, nullptr);
    fields_.push_back({name, DBFGetNativeFieldType(dbf, i), offset, width});
    offset += width;
  }
  // The record must be exactly the deletion flag and the fields.
  const bool sound = !fields_.empty() && offset == dbf->nRecordLength;
  // Taken before DBFClose, which frees the handle these values live in.
  headerCount_ = DBFGetRecordCount(dbf);
  headerLength_ = dbf->nHeaderLength;
  DBFClose(dbf);
  fd_ = sound ? open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
  struct stat st {};
  if (fd_ < 0 || fstat(fd_, &st) != 0 || st.st_size < headerLength_) {
    Close();
    return false;
  }
  recordLength_ = offset;
  // With a header of 97 bytes and records of 11, a file of 131 bytes has a body of 34: 3 whole
  // records and 1 byte over, which is no part of a record if it is the end mark.
  const int64_t body = st.st_size - headerLength_;
  count_ = static_cast<int>(body / recordLength_);
  partBytes_ = static_cast<int>(body % recordLength_);
  unsigned char last = 0;
  if (partBytes_ == 1 && pread(fd_, &last, 1, st.st_size - 1) == 1 && last == kDbfEndMark) partBytes_ = 0;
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
  // Cleared first, so that after a failed read no earlier record passes for the current one.
  record_.clear();
  if (fd_ < 0 || i < 0 || i >= count_) return false;
  std::string tuple(static_cast<std::size_t>(recordLength_), '\0');
  const off_t at = headerLength_ + static_cast<off_t>(i) * recordLength_;
  if (pread(fd_, tuple.data(), tuple.size(), at) != static_cast<ssize_t>(tuple.size())) return false;
  record_ = std::move(tuple);
  return true;
}

std::string DatabaseReader::Field(std::string_view name) const {
  const FieldPlace* f = Find(name);
  if (!f || record_.empty()) return {};
  return record_.substr(f->Offset, f->Width);
}

}  // namespace kvt::dbase

/*
 * Decodes the fixed part of a dBASE header and holds it against the real size of the file.
 * RecordsEnd ties the functions together: ReadDbfHeader refuses a file that ends before it, and
 * CutBackToCountedRecords cuts off what lies beyond it.
 */
#include "dbase/dbf_header.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "common/open_no_wait.h"

namespace kvt::dbase {

namespace {

// Low byte first, whatever the machine's byte order: 0x2C 0x01 gives 300.
uint16_t Word(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

DbfHeader DecodeDbfHeader(const unsigned char* head) {
  DbfHeader h;
  h.Records = static_cast<uint32_t>(Word(head + 4) | Word(head + 6) << 16);
  h.HeaderLength = Word(head + 8);
  h.RecordLength = Word(head + 10);
  return h;
}

bool ReadDbfHeader(const std::string& path, DbfHeader& out, bool anyCount) {
  std::FILE* f = common::OpenRegularFile(path, "rb");
  if (!f) return false;
  unsigned char head[kDbfFixedHeader];
  const bool read = std::fread(head, sizeof head, 1, f) == 1;
  const bool sized = std::fseek(f, 0, SEEK_END) == 0;
  const long size = sized ? std::ftell(f) : -1;
  std::fclose(f);
  if (!read || size < 0) return false;
  const DbfHeader h = DecodeDbfHeader(head);
  // The least that can describe a field: 64 bytes for the fixed part and one descriptor, and a
  // record of the flag and one character.
  if (h.HeaderLength < 2 * kDbfFixedHeader || h.RecordLength < 2) return false;
  if (h.HeaderLength > size || (!anyCount && h.RecordsEnd() > static_cast<uint64_t>(size))) return false;
  out = h;
  return true;
}

bool CutBackToCountedRecords(int fd) {
  unsigned char head[12];
  struct stat st {};
  if (pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head) || fstat(fd, &st) != 0) return false;
  const uint64_t end = DecodeDbfHeader(head).RecordsEnd();
  // A file no longer than its counted records is left as it is; ftruncate would lengthen a shorter
  // one with zero bytes.
  if (static_cast<uint64_t>(st.st_size) <= end) return true;
  const off_t at = static_cast<off_t>(end);
  return ftruncate(fd, at) == 0 && pwrite(fd, &kDbfEndMark, 1, at) == 1 && fdatasync(fd) == 0;
}

}  // namespace kvt::dbase

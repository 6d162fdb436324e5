#include "dbase/dbf_header.h"

#include <cstdio>

namespace kvt::dbase {

namespace {

uint16_t Word(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

bool ReadDbfHeader(const std::string& path, DbfHeader& out) {
  std::FILE* f = std::fopen(path.c_str(), "rbe");
  if (!f) return false;
  unsigned char head[kDbfFixedHeader];
  const bool read = std::fread(head, sizeof head, 1, f) == 1;
  const bool sized = std::fseek(f, 0, SEEK_END) == 0;
  const long size = sized ? std::ftell(f) : -1;
  std::fclose(f);
  if (!read || size < 0) return false;
  DbfHeader h;
  h.Records = static_cast<uint32_t>(Word(head + 4) | Word(head + 6) << 16);
  h.HeaderLength = Word(head + 8);
  h.RecordLength = Word(head + 10);
  if (h.HeaderLength < 2 * kDbfFixedHeader || h.RecordLength < 2) return false;
  const uint64_t records = static_cast<uint64_t>(h.Records) * h.RecordLength;
  if (h.HeaderLength + records > static_cast<uint64_t>(size)) return false;
  out = h;
  return true;
}

}  // namespace kvt::dbase

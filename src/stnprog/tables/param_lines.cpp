/*
 * Reads and writes the parameter file's line format. ReadPhysical gathers one line, ReadLine
 * passes over empty lines and comments and stops at a section header, and FindSection takes the
 * numbers from that header. PutSection and PutLine produce the form these readers expect.
 */
#include "stnprog/tables/param_lines.h"

#include "common/format_fixed.h"

namespace kvt::stnprog {

int NumberAt(const std::string& line, std::size_t col) {
  if (col >= line.size()) return 0;
  return static_cast<int>(common::ReadDecimal(line.c_str() + col));
}

char CharAt(const std::string& line, std::size_t col) { return col < line.size() ? line[col] : '\0'; }

int LineReader::ReadPhysical() {
  line_.clear();
  std::size_t raw = 0;
  for (;;) {
    const int c = std::fgetc(file_);
    if (c == EOF) return std::ferror(file_) ? kReadError : kAtEnd;
    ++raw;
    if (c == '\n') break;
    // Dropping control characters also removes the CR of a CR LF ending.
    if (static_cast<unsigned char>(c) >= 32) line_ += static_cast<char>(c);
    // Dropped bytes count too; the rest of an overlong line is read as the next line.
    if (raw >= kMaxLine) break;
  }
  ++lineNo_;
  return 1;
}

int LineReader::ReadLine() {
  atSection_ = false;
  for (;;) {
    const int r = ReadPhysical();
    if (r != 1) return r;
    if (line_.empty() || line_[0] == ';') continue;
    if (line_[0] == '%') {
      atSection_ = true;
      handedOut_ = false;
      return kAtSection;
    }
    return Length();
  }
}

int LineReader::ReadLine(int minLength) {
  const int n = ReadLine();
  return n >= 0 && n < minLength ? kMalformed : n;
}

int LineReader::FindSection() {
  // A header that ReadLine met while a table was being read is still waiting and is used now; one
  // already returned is passed over.
  if (handedOut_) atSection_ = false;
  while (!atSection_) {
    const int r = ReadLine();
    if (r == kAtEnd || r == kReadError) return r;
  }
  // From "% 03 000", column 2 gives section 3 and column 5 gives part 0.
  tt_ = NumberAt(line_, 2);
  ppp_ = NumberAt(line_, 5);
  handedOut_ = true;
  return kAtSection;
}

}  // namespace kvt::stnprog

namespace kvt::stnprog {

void PutLine(std::string& out, const std::string& text) {
  out += text;
  out += "\r\n";
}

void PutSection(std::string& out, int tt, int ppp) {
  char header[32];
  std::snprintf(header, sizeof header, "%% %02i %03i", tt, ppp);
  PutLine(out, ";");
  PutLine(out, header);
  PutLine(out, ";");
}

}  // namespace kvt::stnprog

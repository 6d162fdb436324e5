#include "tables/param_lines.h"

#include <cstring>

#include "common/format.h"
#include "common/format_fixed.h"
#include "text/cp866.h"

namespace kvt::stnprog {

const char* const kStartMark = ";      Файл кончается строкой \"; Конец файла\""_cp;
const char* const kEndMarkPrefix = "; Конец файла, строк данных: "_cp;
namespace {
const char* const kEndMarkChars = ", символов: "_cp;
}

std::string EndMarkLine(const TextCount& count) {
  return common::Format("%s%i%s%ld", kEndMarkPrefix, count.Lines, kEndMarkChars, count.Chars);
}

int NumberAt(const std::string& line, std::size_t col) {
  if (col >= line.size()) return 0;
  return static_cast<int>(common::ReadDecimal(line.c_str() + col));
}

char CharAt(const std::string& line, std::size_t col) { return col < line.size() ? line[col] : '\0'; }

bool HasLabel(const std::string& line, const char* label) {
  const std::size_t n = std::strlen(label);
  return line.compare(0, n, label) == 0 && CharAt(line, n) == ' ';
}

int LineReader::FullLineEnd() {
  const int c = std::fgetc(file_);
  if (c == '\n') return 1;
  if (c == EOF) return -1;
  if (c == '\r') {
    const int next = std::fgetc(file_);
    if (next == '\n') return 1;
    if (next == EOF) return -1;
    std::ungetc(next, file_);  // the carriage return is dropped, as every character below 32
    return 0;
  }
  std::ungetc(c, file_);
  return 0;
}

void LineReader::Cut() { damages_.push_back({lineNo_ + 1, "последняя строка без конца строки: файл обрезан"_cp}); }

int LineReader::ReadPhysical() {
  line_.clear();
  std::size_t raw = 0;
  bool control = false, pendingCr = false, ended = false;
  for (;;) {
    const int c = std::fgetc(file_);
    if (c == EOF) {
      if (std::ferror(file_)) return kReadError;
      if (raw > 0) Cut();
      return kAtEnd;
    }
    ++raw;
    if (c == '\n') {
      ended = true;
      break;
    }
    const auto u = static_cast<unsigned char>(c);
    if (u >= 32) {
      control = control || pendingCr;
      pendingCr = false;
      line_ += static_cast<char>(c);
    } else if (c == '\r') {
      pendingCr = true;  // a line end's, unless text follows it
    } else {
      control = true;
    }
    if (raw >= kMaxLine) break;
  }
  const int end = ended ? 1 : FullLineEnd();
  if (end < 0) {
    Cut();
    return std::ferror(file_) ? kReadError : kAtEnd;
  }
  ++lineNo_;
  if (end == 0)
    damages_.push_back({lineNo_, common::Format("строка длиннее %i символов"_cp, static_cast<int>(kMaxLine))});
  if (control) damages_.push_back({lineNo_, "управляющий символ внутри строки"_cp});
  return 1;
}

void LineReader::TakeComment() {
  if (line_ == kStartMark) startMark_ = true;
  const std::size_t prefix = std::strlen(kEndMarkPrefix);
  if (line_.compare(0, prefix, kEndMarkPrefix) != 0) return;
  if (endMarkLineNo_ != 0) Damaged("вторая отметка конца файла"_cp);
  endMarkLineNo_ = lineNo_;
  endMarkCount_.Lines = NumberAt(line_, prefix);
  const std::size_t chars = line_.find(kEndMarkChars, prefix);
  endMarkCount_.Chars = chars == std::string::npos ? -1 : NumberAt(line_, chars + std::strlen(kEndMarkChars));
}

void LineReader::Count() {
  ++significant_.Lines;
  significant_.Chars += static_cast<long>(line_.size());
  if (endMarkLineNo_ != 0) Damaged("строка после отметки конца файла"_cp);
}

int LineReader::ReadLine() {
  atSection_ = false;
  for (;;) {
    const int r = ReadPhysical();
    if (r != 1) {
      if (r == kAtEnd) lastSectionLines_ = sectionLines_;
      return r;
    }
    if (line_.empty()) continue;
    if (line_[0] == ';') {
      TakeComment();
      continue;
    }
    Count();
    if (line_[0] == '%') {
      lastSectionLines_ = sectionLines_;
      sectionLines_ = 0;
      atSection_ = true;
      handedOut_ = false;
      return kAtSection;
    }
    ++sectionLines_;
    return Length();
  }
}

int LineReader::ReadLine(int minLength) {
  const int n = ReadLine();
  return n >= 0 && n < minLength ? kMalformed : n;
}

int LineReader::FindSection() {
  if (handedOut_) atSection_ = false;
  while (!atSection_) {
    const int r = ReadLine();
    if (r == kAtEnd || r == kReadError) return r;
  }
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

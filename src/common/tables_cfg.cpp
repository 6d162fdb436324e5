#include "common/tables_cfg.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/atomic_file.h"
#include "common/dos_path.h"
#include "common/format.h"
#include "common/format_fixed.h"
#include "common/open_no_wait.h"
#include "text/cp866.h"

namespace kvt::common {

namespace {

enum class LineRead { Line, Unended, End };

// Reads one line whole, up to the next line feed: its text without the line
// end (a CR before the line feed belongs to it) and its bytes as they stand
// in the file, line end included. A line is never split: a longer one than
// any program writes is still one line. Unended: the file ends inside it.
LineRead ReadLine(std::FILE* f, std::string& text, std::string& raw) {
  text.clear();
  raw.clear();
  for (;;) {
    const int c = std::getc(f);
    if (c == EOF) return raw.empty() ? LineRead::End : LineRead::Unended;
    raw += static_cast<char>(c);
    if (c == '\n') {
      if (!text.empty() && text.back() == '\r') text.pop_back();
      return LineRead::Line;
    }
    text += static_cast<char>(c);
  }
}

// The rest of a file as it stands.
std::string Rest(std::FILE* f) {
  std::string rest;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) rest.append(chunk, n);
  return rest;
}

void Trim(std::string& s) {
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  std::size_t b = 0;
  while (b < s.size() && blank(s[b])) ++b;
  std::size_t e = s.size();
  while (e > b && blank(s[e - 1])) --e;
  s = s.substr(b, e - b);
}

}  // namespace

TablesCfg::TablesCfg(const char* fileName) {
  for (auto& line : lines_) line = "   ";
  SetFileName(fileName);
  SetDefaults();
}

TablesCfg::~TablesCfg() { Save(); }

void TablesCfg::SetFileName(const char* name) {
  fileName_ = std::string(name).substr(0, kNameChars);
  loaded_ = false;  // another file: its lines are not read yet
}

void TablesCfg::SetDefaults() {
  for (const CfgLineDef& d : CfgLineDefs()) {
    switch (d.Form) {
      case CfgForm::Text: SetLine(d.Line, d.Text); break;
      case CfgForm::Real: SetLineReal(d.Line, d.Value, d.Width, d.Decimals); break;
      case CfgForm::Whole:
      case CfgForm::YesNo: SetLineInt(d.Line, static_cast<int>(d.Value)); break;
    }
  }
}

bool TablesCfg::Load() {
  loaded_ = true;
  for (auto& raw : raw_) raw.clear();
  tail_.clear();
  std::FILE* f = OpenRegularFile(ResolveDosPath(fileName_), "rb");  // a FIFO or device: as missing
  if (!f) {
    Changed = false;
    return false;
  }
  bool read = true;
  std::string text, raw;
  for (int n = 1; n <= kLines; ++n) {
    const LineRead r = ReadLine(f, text, raw);
    if (r == LineRead::End) {
      read = false;
      break;
    }
    // A last line without its line end is kept (a later save gives it one),
    // but the file counts as not read: it may have been cut.
    if (r == LineRead::Unended) read = false;
    Trim(text);
    if (!text.empty() && text[0] == '%') {
      tail_ = raw + Rest(f);
      break;
    }
    if (r == LineRead::Unended) raw += "\r\n";
    SetLine(n, text.c_str());
    raw_[n - 1] = raw;
    asRead_[n - 1] = lines_[n - 1];
    if (r == LineRead::Unended) break;
  }
  if (read && tail_.empty()) tail_ = Rest(f);
  std::fclose(f);
  if (read && !lines_[0].empty() && lines_[0].size() < 3) {
    lines_[0] = lines_[0].substr(0, 1) + "  ";
    asRead_[0] = lines_[0];
  }
  Changed = false;
  return read;
}

bool TablesCfg::Save() {
  if (!Changed || !loaded_) return true;
  // A line that would not read back would cut the file for every later line.
  for (int n = 1; n <= kLines; ++n) {
    if (CfgLineKeeps(Line(n))) continue;
    saveFailure_ = Format("строка %d \"%.20s\" прочлась бы из файла иначе; файл не записан"_cp, n, Line(n));
    return false;
  }
  AtomicFile file(ResolveDosPath(fileName_));
  bool ok = file.Open();
  for (int i = 0; i < kLines; ++i) {
    // A line nobody set to another text goes back as it stood in the file.
    const bool asRead = !raw_[i].empty() && lines_[i] == asRead_[i];
    const std::string& line = asRead ? raw_[i] : lines_[i];
    ok = ok && file.Write(line.data(), line.size()) && (asRead || file.Write("\r\n", 2));
  }
  // What followed the data (the "%" line and anything after it) goes back as it was.
  const std::string& tail = tail_.empty() ? std::string("%\r\n") : tail_;
  ok = ok && file.Write(tail.data(), tail.size()) && file.Commit();
  saveFailure_ = ok ? "" : file.Reason();
  if (ok) Changed = false;
  return ok;
}

const char* TablesCfg::Line(int n) const { return lines_[n - 1].c_str(); }

int TablesCfg::LineInt(int n) const { return static_cast<int>(ReadDecimal(Line(n))); }

void TablesCfg::SetLine(int n, const char* text) {
  lines_[n - 1] = text;
  Changed = true;
}

void TablesCfg::SetLineInt(int n, int value) { SetLine(n, std::to_string(value).c_str()); }

void TablesCfg::SetLineReal(int n, double value, int width, int decimals) {
  SetLine(n, FormatFixed(value, width, decimals));
}

bool CfgLineKeeps(const char* text) {
  std::string line = text;
  if (line.find('\n') != std::string::npos || line.find("\r\n") != std::string::npos) return false;
  Trim(line);
  return line.empty() || line[0] != '%';
}

int CfgIrqChoice(const TablesCfg& cfg) {
  const char* line = cfg.Line(kCfgPortIrq);
  if (std::strlen(line) < 3 || !std::strchr("034", line[2])) return -1;
  return line[2] - '0';
}

}  // namespace kvt::common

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

constexpr std::size_t kMaxLineChars = 119;

enum class LineRead { Line, End };

// Reads one line of at most 119 characters, up to the next line feed, which is
// consumed and not stored; a CR before the line feed belongs to the line end.
LineRead ReadLine(std::FILE* f, std::string& out) {
  out.clear();
  while (out.size() < kMaxLineChars) {
    int c = std::getc(f);
    if (c == EOF) return LineRead::End;
    if (c == '\n') return LineRead::Line;
    if (c == '\r') {
      int next = std::getc(f);
      if (next == '\n') return LineRead::Line;
      if (next != EOF) std::ungetc(next, f);
    }
    out += static_cast<char>(c);
  }
  // A line end right after the longest line belongs to it: only a longer
  // line continues as the next one.
  int c = std::getc(f);
  if (c == '\r') {
    int next = std::getc(f);
    if (next == '\n') return LineRead::Line;
    if (next != EOF) std::ungetc(next, f);
  }
  if (c != '\n' && c != EOF) std::ungetc(c, f);
  return LineRead::Line;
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
  std::FILE* f = OpenRegularFile(ResolveDosPath(fileName_), "rb");  // a FIFO or device: as missing
  if (!f) {
    Changed = false;
    return false;
  }
  bool read = true;
  std::string text;
  for (int n = 1; n <= kLines; ++n) {
    if (ReadLine(f, text) == LineRead::End) {
      read = false;
      break;
    }
    Trim(text);
    if (!text.empty() && text[0] == '%') break;
    SetLine(n, text.c_str());
  }
  std::fclose(f);
  if (read && !lines_[0].empty() && lines_[0].size() < 3) lines_[0] = lines_[0].substr(0, 1) + "  ";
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
  for (const auto& line : lines_) ok = ok && file.Write(line.data(), line.size()) && file.Write("\r\n", 2);
  ok = ok && file.Write("%\r\n", 3) && file.Commit();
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

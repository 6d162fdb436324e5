#include "kvtcfg/form_buffers.h"

#include <cstring>
#include <string>

#include "common/cfg_lines.h"

namespace kvt::kvtcfg {

namespace {

using common::TablesCfg;

// The yes/no lines the forms ask the other way round ("counted" for a line
// that holds "uncounted").
bool Negated(common::CfgLine line) {
  return line == common::kCfgOutCityUncounted || line == common::kCfgIncomingUncounted;
}

bool IsYes(char c) { return c == 'Y' || c == 'y'; }

// Up to width characters of the line. A cut that ends in blanks drops them:
// the file's reader would, so the next round gives the same text.
void CopyCut(char* buf, const char* line, int width) {
  const std::size_t len = std::strlen(line);
  std::size_t n = len < static_cast<std::size_t>(width) ? len : static_cast<std::size_t>(width);
  if (n < len)
    while (n > 0 && line[n - 1] == ' ') --n;
  std::memcpy(buf, line, n);
}

void FillOne(char* buf, const char* line, const LineLayout& l) {
  std::memset(buf, 0, FormBuffers::kMaxWidth + 1);
  const std::size_t len = std::strlen(line);
  switch (l.kind) {
    case LineKind::Text:
    case LineKind::Stations: CopyCut(buf, line, l.width); break;
    case LineKind::PortIrq:
      buf[0] = line[0];
      buf[1] = ' ';
      buf[2] = len > 2 ? line[2] : '\0';
      break;
    case LineKind::YesIsOne: buf[0] = line[0] == '0' ? 'N' : 'Y'; break;
    case LineKind::YesIsZero: buf[0] = line[0] == '0' ? 'Y' : 'N'; break;
  }
}

// The station count left-aligned: the reader drops leading blanks, so a count
// written as " 5" would come back as "5" followed by the first letter.
void AlignCount(std::string& text) {
  if (text.size() >= 2 && text[0] == ' ' && text[1] != ' ') std::swap(text[0], text[1]);
}

std::string StoredText(const char* buf, const LineLayout& l) {
  switch (l.kind) {
    case LineKind::PortIrq: {
      std::string text(3, ' ');
      if (buf[0]) text[0] = buf[0];
      if (buf[2]) text[2] = buf[2];
      return text;
    }
    case LineKind::Stations: {
      char copy[FormBuffers::kMaxWidth + 1];
      std::memcpy(copy, buf, sizeof copy);
      copy[2] = ' ';
      copy[FormBuffers::kMaxWidth] = '\0';
      std::string text(copy);
      AlignCount(text);
      return text;
    }
    case LineKind::YesIsOne: return IsYes(buf[0]) ? "1" : "0";
    case LineKind::YesIsZero: return IsYes(buf[0]) ? "0" : "1";
    case LineKind::Text: break;
  }
  return std::string(buf, strnlen(buf, static_cast<std::size_t>(l.width)));
}

// The text as the file's reader takes it: without leading and trailing blanks.
std::string Trimmed(const std::string& text) {
  const std::size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return text.substr(b, text.find_last_not_of(' ') + 1 - b);
}

}  // namespace

// A line's buffer from its description: its form's width, with the port
// line, the stations' line and the yes/no lines in their forms' own shape.
LineLayout Layout(int line) {
  const common::CfgLineDef& d = common::CfgLineDefs()[static_cast<std::size_t>(line - 1)];
  if (d.Line == common::kCfgPortIrq) return {d.Chars, LineKind::PortIrq};
  if (d.Line == common::kCfgBillStations) return {FormBuffers::kMaxWidth, LineKind::Stations};
  if (d.Form == common::CfgForm::YesNo) return {1, Negated(d.Line) ? LineKind::YesIsZero : LineKind::YesIsOne};
  return {d.Chars, LineKind::Text};
}

void FormBuffers::Fill(const TablesCfg& cfg) {
  for (int n = 1; n <= TablesCfg::kLines; ++n) FillOne(Buf(n), cfg.Line(n), Layout(n));
  filled_ = bufs_;
  shown_ = {};
}

void FormBuffers::MarkShown(const char* buffer) {
  for (int n = 1; n <= TablesCfg::kLines; ++n)
    if (buffer >= Buf(n) && buffer <= Buf(n) + kMaxWidth) shown_[n - 1] = true;
}

bool FormBuffers::Edited(int n) const {
  return Trimmed(StoredText(Buf(n), Layout(n))) != Trimmed(StoredText(filled_[n - 1].data(), Layout(n)));
}

void FormBuffers::Store(TablesCfg& cfg) const {
  // A text nobody edited leaves its line as it was read, so a field's width
  // never cuts it; a yes/no, port or station line a completed form showed
  // goes back in the form the form showed it in.
  for (int n = 1; n <= TablesCfg::kLines; ++n)
    if (Edited(n) || (shown_[n - 1] && Layout(n).kind != LineKind::Text))
      cfg.SetLine(n, StoredText(Buf(n), Layout(n)).c_str());
}

}  // namespace kvt::kvtcfg

/*
 * Parse turns a pattern into one entry per character position, and Accepts and Matches then test
 * characters against those entries. An entry is either a single class character or the contents of
 * a <...> list.
 */
#include "textwin/field_template.h"

#include <cstring>

namespace kvt::textwin {

namespace {

constexpr std::string_view kSingles = "#%AFPY?";
constexpr std::string_view kNotInFileNames = "*?;,=+<>|/[]\"";

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsLetter(uint8_t c) {
  // The ranges follow CP866: 0x80-0xAF and 0xE0-0xF7 hold the Cyrillic letters, and the gap
  // between them holds shades and line characters.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF7);
}

// The result is built in a local template, so out is untouched on failure. Empty patterns, unknown
// characters, an unclosed < and an empty <> all fail.
bool FieldTemplate::Parse(std::string_view pattern, FieldTemplate& out) {
  FieldTemplate t;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '<') {
      std::size_t end = pattern.find('>', i + 1);
      if (end == std::string_view::npos || end == i + 1) return false;
      t.positions_.emplace_back(pattern.substr(i + 1, end - i - 1));
      // The flag is needed because the list <A> and the class A are both stored as "A".
      t.isList_.push_back(true);
      // Continues after the closing bracket, so "#<AB>?" gives three positions.
      i = end;
    } else if (kSingles.find(c) != std::string_view::npos) {
      t.positions_.emplace_back(1, c);
      t.isList_.push_back(false);
    } else {
      return false;
    }
  }
  if (t.positions_.empty()) return false;
  out = std::move(t);
  return true;
}

bool FieldTemplate::Accepts(int pos, uint8_t c) const {
  // Control characters are refused before the entry is consulted, so even a list naming one cannot
  // admit it.
  if (pos < 0 || pos >= Length() || c < 32 || c == 127) return false;
  const std::string& p = positions_[pos];
  if (isList_[pos]) return p.find(static_cast<char>(c)) != std::string::npos;
  switch (p[0]) {
    case '#': return IsDigit(c);
    case '%': return IsDigit(c) || c == ' ';
    case 'A': return IsLetter(c) || c == ' ';
    case 'F': return kNotInFileNames.find(static_cast<char>(c)) == std::string_view::npos;
    // The slash is in the forbidden set, so paths have to let it back in.
    case 'P': return c == '/' || kNotInFileNames.find(static_cast<char>(c)) == std::string_view::npos;
    case 'Y': return c == 'Y' || c == 'N' || c == 'y' || c == 'n';
    default: return true;  // '?'
  }
}

// Blanks are checked like other characters: a blank-padded text fails at a # position but passes
// at %.
bool FieldTemplate::Matches(std::string_view text) const {
  if (static_cast<int>(text.size()) != Length()) return false;
  for (int i = 0; i < Length(); ++i)
    if (!Accepts(i, static_cast<uint8_t>(text[i]))) return false;
  return true;
}

}  // namespace kvt::textwin

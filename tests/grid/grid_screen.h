// Pictures of the headless screen for the grid tests: rows as UTF-8 with
// control bytes shown as their glyphs (the bars' arrows), and the grid
// sample's standard run.
#pragma once

#include <string>
#include <vector>

#include "text/cp866.h"
#include "textwin/cell_screen.h"

namespace kvt::testing {

inline std::string Utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Rows top..bottom, columns left..right, as the user sees them.
inline std::vector<std::string> Glyphs(const textwin::CellScreen& s, int top, int bottom, int left, int right) {
  std::vector<std::string> rows;
  for (int r = top; r <= bottom; ++r) {
    std::string line;
    for (int c = left; c <= right; ++c) line += Utf8Of(text::GlyphOf(s.At(r, c).ch));
    rows.push_back(line);
  }
  return rows;
}

}  // namespace kvt::testing

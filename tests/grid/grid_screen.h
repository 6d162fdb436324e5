// Pictures of the headless screen for the grid tests: rows as UTF-8 with
// control bytes shown as their glyphs (the bars' arrows), and the grid
// sample's standard run.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_text.h"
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

// Characters of a UTF-8 text.
inline int Glyphcount(const std::string& utf8) {
  int n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// Compares a region with expected glyph rows and attribute rows (either may
// be empty), as RegionIs does for plain text.
inline ::testing::AssertionResult PictureIs(const textwin::CellScreen& s, int top, int left,
                                            const std::vector<std::string>& text,
                                            const std::vector<std::string>& attrs = {}, const AttrLegend& legend = {}) {
  int width = 0;
  for (const auto& t : text) width = std::max(width, Glyphcount(t));
  for (const auto& a : attrs) width = std::max(width, static_cast<int>(a.size()));
  if (!text.empty()) {
    auto got = Glyphs(s, top, top + static_cast<int>(text.size()) - 1, left, left + width - 1);
    if (got != text)
      return ::testing::AssertionFailure() << "text differs\nexpected:\n" << Joined(text) << "got:\n" << Joined(got);
  }
  if (!attrs.empty()) {
    auto got = AttrRows(s, legend, top, top + static_cast<int>(attrs.size()) - 1, left, left + width - 1);
    if (got != attrs)
      return ::testing::AssertionFailure() << "attributes differ\nexpected:\n"
                                           << Joined(attrs) << "got:\n"
                                           << Joined(got);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace kvt::testing

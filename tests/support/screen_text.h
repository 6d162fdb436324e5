// Whole-screen comparisons for tests on the headless screen: a region of the
// virtual screen as UTF-8 text rows and as rows of attribute letters.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "text/cp866.h"
#include "textwin/cell_screen.h"

namespace kvt::testing {

// Letters standing for attributes in expected pictures.
using AttrLegend = std::map<char, uint8_t>;

inline std::string RowUtf8(const textwin::CellScreen& s, int row, int col = 0, int len = -1) {
  return text::ToUtf8(s.Text(row, col, len));
}

inline std::vector<std::string> TextRows(const textwin::CellScreen& s, int top, int bottom, int left = 0,
                                         int right = -1) {
  if (right < 0) right = s.Cols() - 1;
  std::vector<std::string> rows;
  for (int r = top; r <= bottom; ++r) rows.push_back(RowUtf8(s, r, left, right - left + 1));
  return rows;
}

// True when the screen shows the text (UTF-8) somewhere on one row.
inline bool Shows(const textwin::CellScreen& s, const std::string& utf8) {
  const std::string cp = text::FromUtf8(utf8);
  for (int r = 0; r < s.Rows(); ++r)
    if (s.Text(r, 0, s.Cols()).find(cp) != std::string::npos) return true;
  return false;
}

// Attribute letters of a region; an attribute missing from the legend shows as '?'.
inline std::vector<std::string> AttrRows(const textwin::CellScreen& s, const AttrLegend& legend, int top, int bottom,
                                         int left = 0, int right = -1) {
  if (right < 0) right = s.Cols() - 1;
  std::map<uint8_t, char> byAttr;
  for (const auto& [letter, attr] : legend) byAttr.emplace(attr, letter);
  std::vector<std::string> rows;
  for (int r = top; r <= bottom; ++r) {
    std::string line;
    for (int c = left; c <= right; ++c) {
      auto it = byAttr.find(s.At(r, c).attr);
      line += it == byAttr.end() ? '?' : it->second;
    }
    rows.push_back(line);
  }
  return rows;
}

inline std::string Joined(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& r : rows) out += "|" + r + "|\n";
  return out;
}

// Compares a region with the expected text and attribute rows (either may be
// empty to skip it); the message shows both pictures.
inline ::testing::AssertionResult RegionIs(const textwin::CellScreen& s, int top, int left,
                                           const std::vector<std::string>& text,
                                           const std::vector<std::string>& attrs = {}, const AttrLegend& legend = {}) {
  int rows = static_cast<int>(std::max(text.size(), attrs.size()));
  int width = 0;
  for (const auto& t : text) width = std::max<int>(width, static_cast<int>(kvt::text::FromUtf8(t).size()));
  for (const auto& a : attrs) width = std::max<int>(width, static_cast<int>(a.size()));
  int bottom = top + rows - 1, right = left + width - 1;
  if (!text.empty()) {
    auto got = TextRows(s, top, bottom, left, right);
    if (got != text)
      return ::testing::AssertionFailure() << "text differs\nexpected:\n" << Joined(text) << "got:\n" << Joined(got);
  }
  if (!attrs.empty()) {
    auto got = AttrRows(s, legend, top, bottom, left, right);
    if (got != attrs)
      return ::testing::AssertionFailure() << "attributes differ\nexpected:\n"
                                           << Joined(attrs) << "got:\n"
                                           << Joined(got);
  }
  return ::testing::AssertionSuccess();
}

// A whole screen (texts or attribute letters) expected from a base and the
// rows that differ from it, each given by its number.
inline std::vector<std::string> WithRows(std::vector<std::string> base,
                                         const std::vector<std::pair<int, std::string>>& changed) {
  for (const auto& [row, text] : changed)
    if (row >= 0 && row < static_cast<int>(base.size())) base[static_cast<std::size_t>(row)] = text;
  return base;
}

}  // namespace kvt::testing

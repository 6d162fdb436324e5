// The table editors on the headless screen of 80 by 25: the tables and what
// the editors know of a typical exchange (6 trunk lines, 32 extensions, an
// intercom, version 12.2), the program's colour sets, and whole-screen
// pictures (text and attributes) to compare with.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/colors.h"
#include "grid/grid_screen.h"
#include "support/screen_text.h"
#include "tables/station_env.h"
#include "tables/tables.h"
#include "textwin/headless.h"
#include "textwin/keys.h"
#include "textwin/toolkit.h"

namespace kvt::stnprog {

struct EditorRig {
  EditorRig() : h(textwin::UseHeadless()) { env.Intercom = true; }
  ~EditorRig() { textwin::UseTerminal(); }
  const textwin::CellScreen& Shot(int n) const { return h.Snapshots().at(static_cast<std::size_t>(n)); }
  // Leaving a changed grid by its question: the first button keeps the
  // changes, the second drops them.
  void Keep() { h.PushKeys({textwin::key::kEsc, textwin::key::kEnter}); }
  void Discard() { h.PushKeys({textwin::key::kEsc, textwin::key::kRight, textwin::key::kEnter}); }
  // The exchange's software version (its text and its numeric value alike).
  void Version(const std::string& version) {
    env.Version = version;
    env.VerNum = VersionValue(version);
    env.VerMajor = static_cast<int>(env.VerNum);
  }

  textwin::HeadlessScreen& h;
  common::ColorSets colors;
  std::unique_ptr<Tables> tables = std::make_unique<Tables>();
  StationEnv env;
};

// Letters of the attributes the editors use: the grid's window (grey), the
// title on grey, the close box's mark, the field being edited, the message
// box (blue), the background the editors open over (black) and the shadow.
inline const testing::AttrLegend& EditorLegend() {
  static const testing::AttrLegend legend = {{'g', 0x70}, {'t', 0x71}, {'m', 0x7A}, {'f', 0x0F},
                                             {'b', 0x1F}, {'y', 0x1E}, {'.', 0x07}, {'s', 0x08}};
  return legend;
}

// The whole 80 x 25 screen as text rows and attribute rows.
inline ::testing::AssertionResult ScreenIs(const textwin::CellScreen& s, const std::vector<std::string>& text,
                                           const std::vector<std::string>& attrs) {
  return testing::PictureIs(s, 0, 0, text, attrs, EditorLegend());
}

// Prints a screen in the form ScreenIs takes (for writing a new picture).
inline std::string ScreenSource(const textwin::CellScreen& s) {
  std::string out;
  for (const std::string& row : testing::Glyphs(s, 0, s.Rows() - 1, 0, s.Cols() - 1)) out += "      \"" + row + "\",\n";
  for (const std::string& row : testing::AttrRows(s, EditorLegend(), 0, s.Rows() - 1))
    out += "      \"" + row + "\",\n";
  return out;
}

using testing::Shows;

}  // namespace kvt::stnprog

// The table editors on the headless screen of 80 by 25: the tables of a
// typical exchange, the program's colour sets, a working directory of its
// own (the trunk lines' city numbers live there) and whole-screen pictures
// (text and attributes) to compare with.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/colors.h"
#include "grid/grid_screen.h"
#include "stnprog/tables.h"
#include "support/temp_dir.h"
#include "textwin/headless.h"
#include "textwin/toolkit.h"

namespace kvt::stnprog {

struct EditorRig : ::testing::Test {
  EditorRig() : old(std::filesystem::current_path()) { std::filesystem::current_path(dir.path); }
  ~EditorRig() override {
    std::filesystem::current_path(old);
    textwin::UseTerminal();
  }
  const textwin::CellScreen& Shot(int n) { return h.Snapshots().at(static_cast<std::size_t>(n)); }
  // The exchange's software version (its text and its numeric value alike).
  void Version(const std::string& version) {
    env.Version = version;
    env.VerNum = VersionValue(version);
    env.VerMajor = static_cast<int>(env.VerNum);
  }

  testing::TempDir dir;
  std::filesystem::path old;
  textwin::HeadlessScreen& h = textwin::UseHeadless();
  common::ColorSets colors;
  Tables t;
  StationEnv env;  // 6 trunk lines, 32 extensions, version 12.2
};

// Letters of the attributes the editors use: the grid's window (grey), the
// title on grey, the close box's mark, the field being edited, the message
// box (blue), the background the editors open over (black) and the shadow.
inline const testing::AttrLegend& EditorLegend() {
  static const testing::AttrLegend legend = {{'g', 0x70}, {'t', 0x71}, {'m', 0x7A}, {'f', 0x0F},
                                             {'b', 0x1F}, {'y', 0x1E}, {'.', 0x07}, {'s', 0x08}};
  return legend;
}

// The whole screen as text rows and attribute rows.
inline ::testing::AssertionResult ScreenIs(const textwin::CellScreen& s, const std::vector<std::string>& text,
                                           const std::vector<std::string>& attrs) {
  return testing::PictureIs(s, 0, 0, text, attrs, EditorLegend());
}

// A screen in the form ScreenIs takes (for writing a new picture).
inline std::string ScreenSource(const textwin::CellScreen& s) {
  std::string out;
  for (const std::string& row : testing::Glyphs(s, 0, s.Rows() - 1, 0, s.Cols() - 1)) out += "      \"" + row + "\",\n";
  for (const std::string& row : testing::AttrRows(s, EditorLegend(), 0, s.Rows() - 1))
    out += "      \"" + row + "\",\n";
  return out;
}

// Whether a row of the screen holds a text (UTF-8).
inline bool Shows(const textwin::CellScreen& s, const std::string& utf8) {
  for (const std::string& row : testing::Glyphs(s, 0, s.Rows() - 1, 0, s.Cols() - 1))
    if (row.find(utf8) != std::string::npos) return true;
  return false;
}

}  // namespace kvt::stnprog

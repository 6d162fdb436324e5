// The programming program's objects for its table editors on the headless
// screen: an exchange of a chosen size and version, and whole-screen
// pictures (text and attributes) to compare with.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clock/fake_clock.h"
#include "common/cmdline.h"
#include "common/colors.h"
#include "common/err_report.h"
#include "common/tables_cfg.h"
#include "grid/grid_screen.h"
#include "link/station_link.h"
#include "stnprog/stnprog.h"
#include "textwin/toolkit.h"

namespace kvt::stnprog {

struct Exchange {
  int extensions = 32;
  double verNum = 12.2;
  int trunks = 6;
  bool intercom = true;
};

struct EditorRig {
  explicit EditorRig(const Exchange& x = {}) : h(textwin::UseHeadless()) {
    link.Extensions = static_cast<uint8_t>(x.extensions);
    link.Trunks = static_cast<uint8_t>(x.trunks);
    link.StationFlags = x.intercom ? 1 : 0;
    p.VerNum = x.verNum;
    p.VerMajor = static_cast<int>(x.verNum);
  }
  ~EditorRig() { textwin::UseTerminal(); }
  const textwin::CellScreen& Shot(int n) const { return h.Snapshots().at(static_cast<std::size_t>(n)); }

  textwin::HeadlessScreen& h;
  clock::ScopedFakeClock clock;
  common::ErrReport err{false};
  common::CmdLineOpts opts;
  common::TablesCfg cfg{"baza\\Tables.cfg"};
  common::ColorSets colors;
  link::StationLink link{opts.PortIndex, opts.Retries, opts.Irq, opts.Speed};
  std::unique_ptr<Tables> tables = std::make_unique<Tables>();
  Stnprog p{err, opts, link, cfg, colors, *tables, 12.2, 12, false, {}};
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
  for (const std::string& row : testing::AttrRows(s, EditorLegend(), 0, s.Rows() - 1)) out += "      \"" + row + "\",\n";
  return out;
}

}  // namespace kvt::stnprog

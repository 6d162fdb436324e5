// The table editors on the headless screen of 80 by 25: the tables of a
// typical exchange, the program's colour sets, a working directory of its
// own (the trunk lines' city numbers live there) and whole-screen pictures.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/colors.h"
#include "../grid/grid_screen.h"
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

  testing::TempDir dir;
  std::filesystem::path old;
  textwin::HeadlessScreen& h = textwin::UseHeadless();
  common::ColorSets colors;
  Tables t;
  StationEnv env;  // 6 trunk lines, 32 extensions, version 12.2
};

}  // namespace kvt::stnprog

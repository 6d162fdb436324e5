// The settings editor in-process on the headless screen, in a working
// directory of its own ("baza" in it, with the billing program or without).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "appshell/program_shell.h"
#include "kvtcfg/kvt_cfg.h"
#include "support/files.h"
#include "support/process.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace kvt::kvtcfg_test {

namespace tw = kvt::textwin;
namespace key = kvt::textwin::key;
using kvt::testing::Slurp;
using kvt::testing::Spit;

// Settings that a test writes only through SaveSettings.
struct RigCfg : common::TablesCfg {
  RigCfg() : TablesCfg("baza\\Tables.cfg") {}
  ~RigCfg() { Changed = false; }
};

struct Rig {
  explicit Rig(bool billing = true) : screen(tw::UseHeadless(25, 80)) {
    std::filesystem::create_directories(dir / "baza");
    if (billing) Spit(dir / "baza/STNBILL.EXE", "");  // found case-insensitively
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
  }
  ~Rig() {
    std::filesystem::current_path(old);
    tw::UseTerminal();
    // A start-up run in the test installed the shell on these objects.
    appshell::RemoveProgramShell();
  }

  // The buffers as the forms find them after the file (if any) was read.
  void Load() {
    cfg.Load();
    k.Bufs.Fill(cfg);
  }
  std::string Buf(int line) const { return k.Bufs.Buf(line); }

  kvt::testing::TempDir dir;
  std::filesystem::path old;
  tw::HeadlessScreen& screen;
  common::ErrReport err;
  common::CmdLineOpts opts;
  RigCfg cfg;
  common::ColorSets colors;
  kvtcfg::KvtCfg k{err, opts, cfg, colors};
};

// An inner row of a window as the user sees it: texts placed at columns of a
// blank row of the given width.
inline std::string Row(int width, std::initializer_list<std::pair<int, const char*>> texts) {
  std::string row(static_cast<std::size_t>(width), ' ');
  for (const auto& [col, text] : texts) {
    const std::string cp = text::FromUtf8(text);
    row.replace(static_cast<std::size_t>(col), cp.size(), cp);
  }
  return text::ToUtf8(row);
}

// The same for attribute letters.
inline std::string Attrs(int width, char fill, std::initializer_list<std::pair<int, std::string>> runs) {
  std::string row(static_cast<std::size_t>(width), fill);
  for (const auto& [col, run] : runs) row.replace(static_cast<std::size_t>(col), run.size(), run);
  return row;
}

using testing::Shows;

}  // namespace kvt::kvtcfg_test

namespace kvt::kvtcfg_test {

// A settings file in the suite's form: the defaults with some lines changed.
inline std::string SettingsFile(std::initializer_list<std::pair<int, std::string>> changes) {
  std::string lines[29] = {"1  ",  "BAZA\\KVT_ATS.DAT",
                           "0",    "2",
                           "1  A", "0",
                           "0",    "1",
                           "0",    "8",
                           "18",   "22",
                           "8",    "20",
                           "3.00", "1.00",
                           "0.75", "1.50",
                           "1.00", "0.75",
                           "1.00", "1.00",
                           "1.00", "LPT1",
                           "",     "0.0",
                           "1",    "1",
                           "0"};
  for (const auto& [n, text] : changes) lines[n - 1] = text::FromUtf8(text);
  std::string file;
  for (const std::string& l : lines) file += l + "\r\n";
  return file + "%\r\n";
}

}  // namespace kvt::kvtcfg_test

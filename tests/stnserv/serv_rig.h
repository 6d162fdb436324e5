// The service program's objects wired to the virtual exchange in-process,
// working in a scratch directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/cmdline.h"
#include "common/colors.h"
#include "common/err_report.h"
#include "common/tables_cfg.h"
#include "common/user_notes.h"
#include "link/station_link.h"
#include "sim/call_records.h"
#include "sim/faults.h"
#include "sim/loopback_port.h"
#include "sim/sim_core.h"
#include "stnserv/stnserv.h"
#include "support/dbf_reader.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace kvt::testing {

using kvt::testing::CrLfLines;
using kvt::testing::Slurp;

// Only the model and flags are chosen here; the other identification fields keep the defaults of
// sim::Identity.
inline sim::Identity ExchangeOf(uint8_t model, uint8_t flags) {
  sim::Identity id;
  id.Model = model;
  id.Flags = flags;
  return id;
}

struct ServRig {
  // stationCount as the start-up derives it from the identification.
  ServRig(uint8_t model, uint8_t flags, int16_t stationCount) : core(ExchangeOf(model, flags)) {
    // Saved before the change because the destructor returns there; afterwards relative names such
    // as Prnom.tmp land in the scratch directory.
    previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    cfg.Changed = false;
    link.UsePort(std::make_unique<sim::LoopbackPort>(core));
    s.StationCount = stationCount;
    // Above model 1 the flags serve as the station bit mask: 0x05 means stations 0 and 2.
    s.StationMask = model > 1 ? flags : 0;
    common::SetUserNotes(stnserv::kProgramName, nullptr);  // as the program's start-up names its lines
  }
  ~ServRig() { std::filesystem::current_path(previous); }

  // A failed ASSERT in a helper returns from the helper only, so the calling test still runs on.
  void LoadRecords(const std::string& file) {
    ASSERT_TRUE(sim::LoadRecordsFile(SourceDir() + "/tests/stnserv/data/" + file, core.Records())) << file;
  }
  void Fault(const char* text) {
    sim::FaultRule rule;
    ASSERT_TRUE(sim::ParseFaultRule(text, rule)) << text;
    core.AddFault(rule);
  }
  // Tests call this before Download; its request is the leading "01" in Requests().
  bool Identify() { return link.Identify() > 0; }
  void Output(int16_t kind, const std::string& name) {
    s.OutputKind = kind;
    s.OutName = name;
  }
  // Requests the exchange understood, as "01", "03", "4001", without the
  // speed probes of the port's opening.
  std::vector<std::string> Requests() const {
    std::vector<std::string> out;
    for (const auto& e : core.Log()) {
      if (e.Garbled || e.Command == 0) continue;
      // Room for four digits and the final zero: 0x4001 gives "4001", 0x03 gives "03".
      char hex[8];
      std::snprintf(hex, sizeof hex, e.Command >= 0x100 ? "%04X" : "%02X", e.Command);
      out.push_back(hex);
    }
    return out;
  }
  std::string Golden(const std::string& file) const { return Slurp(SourceDir() + "/tests/stnserv/data/" + file); }

  // Members are destroyed in reverse order, so link goes before the core its port talks to, and
  // dir goes last, after the destructor has left it.
  TempDir dir;
  std::filesystem::path previous;
  common::ErrReport err{true};
  common::CmdLineOpts opts;
  common::TablesCfg cfg{"baza\\Tables.cfg"};
  common::ColorSets colors;
  sim::SimCore core;
  link::StationLink link{opts.PortIndex, opts.Retries, opts.Irq, opts.Speed};
  // Declared last because it is built from the members above; tests read a call's outcome from
  // err.
  stnserv::Stnserv s{err, opts, link, cfg, colors, 0, 0, 0, false, {}, 0, {}};
};

}  // namespace kvt::testing

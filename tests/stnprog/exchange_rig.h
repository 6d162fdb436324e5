// The programming program's tables against virtual exchanges in this
// process: an exchange of a kind with random tables (or marker records),
// the tables read from it and programmed into it as the batch runs do, the
// parameter file's text read into tables, and what a run told meanwhile.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "common/cmdline.h"
#include "common/colors.h"
#include "common/err_report.h"
#include "common/tables_cfg.h"
#include "link/station_link.h"
#include "sim/loopback_port.h"
#include "sim/random_tables.h"
#include "sim/sim_core.h"
#include "stnprog/flow/stnprog.h"
#include "support/exchange_states.h"
#include "tables/param_file.h"
#include "tables/progress.h"
#include "tables/station_transfer.h"

namespace kvt::stnprog {

// What the program writes on its standard output and error meanwhile.
class Captured {
 public:
  Captured() {
    std::fflush(stdout);
    std::fflush(stderr);
    out_ = dup(1), err_ = dup(2);
    file_ = std::tmpfile();
    dup2(fileno(file_), 1);
    dup2(fileno(file_), 2);
  }
  std::string Stop() {
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(out_, 1), dup2(err_, 2);
    close(out_), close(err_);
    std::string text(static_cast<std::size_t>(std::ftell(file_)), '\0');
    std::rewind(file_);
    text.resize(std::fread(text.data(), 1, text.size(), file_));
    std::fclose(file_);
    return text;
  }

 private:
  int out_, err_;
  std::FILE* file_;
};

// A virtual exchange of a kind, in this process, identified through its link.
struct Exchange {
  Exchange(const testing::ExchangeKind& kind, bool markers) {
    sim::Identity id;
    id.Version = kind.Version;
    id.Trunks = static_cast<uint8_t>(kind.Trunks);
    id.Extensions = static_cast<uint8_t>(kind.Extensions);
    id.Flags = kind.Intercom ? 1 : 0;
    core = std::make_unique<sim::SimCore>(id);
    sim::RandomTables(core->Tables(), core->Id(), kind.TablesSeed);
    if (markers) core->Tables().MarkWritable();
    link.UsePort(std::make_unique<sim::LoopbackPort>(*core));
    identified = link.Identify() > 0;
    retries = 0;
    verNum = VersionValue(link.Version);
    verMajor = static_cast<int>(verNum);
  }
  StationEnv Env() const { return LinkEnv(link, verNum, verMajor); }
  // The records as read requests answer them, or without their trailing zero bytes.
  testing::Records Kept(bool whole) const {
    testing::Records out;
    for (int code = link::protocol::kTimerSteps; link::protocol::IsTableCode(static_cast<uint8_t>(code)); ++code) {
      sim::Bytes b;
      if (core->Tables().Read(static_cast<uint8_t>(code), b))
        out[static_cast<uint8_t>(code)] = whole ? b : testing::WithoutTrailingZeros(b);
    }
    return out;
  }

  std::unique_ptr<sim::SimCore> core;
  uint8_t port = 0, retries = 1, irq = 0;
  uint16_t speed = 0;
  link::StationLink link{port, retries, irq, speed};
  bool identified = false;
  double verNum = 0;
  int verMajor = 0;
};

inline ReadOutcome ReadText(const std::string& text, Tables& t, StationEnv& env,
                            const std::function<bool()>& afterHeader) {
  std::string copy = text;
  std::FILE* f = fmemopen(copy.data(), copy.size(), "rb");
  const ReadOutcome r = ReadParams(f, t, env, afterHeader);
  std::fclose(f);
  return r;
}

// The tables read from the exchange as "/n:1" reads them.
inline std::unique_ptr<Tables> ReadTables(Exchange& x) {
  auto t = std::make_unique<Tables>();
  t->sl.Rows = std::min<int>(x.link.Trunks, SlTbl::kRows);
  NoProgress progress;
  EXPECT_EQ(ReadStationTables(x.link, *t, x.Env(), progress, nullptr), -1);
  return t;
}

// "/n:1 /o:A": the exchange's tables as the parameter file's text.
inline std::string ReadExchange(Exchange& x) { return RenderParamFile(*ReadTables(x), x.Env()); }

// Every table programmed as a batch run does it (the tables' size from the
// link); what the run told. Its exit code goes to `code` when one is asked
// for, else it must be 0.
inline std::string Program(Exchange& x, Tables& t, int* code = nullptr) {
  common::ErrReport err(false);
  common::CmdLineOpts opts;
  opts.OptN = 1;
  common::TablesCfg cfg("baza\\Tables.cfg");
  common::ColorSets colors;
  Stnprog p{err, opts, x.link, cfg, colors, t, x.verNum, x.verMajor, false, {}, {}, {}, {}, {}};
  Captured told;
  UnloadStation(p);
  const std::string said = told.Stop();
  if (code)
    *code = err.Code;
  else
    EXPECT_EQ(err.Code, 0) << said;
  return said;
}

}  // namespace kvt::stnprog

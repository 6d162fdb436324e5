// One run of stnserv against stnsim on a pseudo-terminal, and what it left:
// the console text, the exchange's buffer before and after (from stnsim's
// --dump-records and --state files), and the records in the output file,
// compared with the records the exchange gave up.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dbase/call_db.h"
#include "stnserv/call_record.h"
#include "stnserv/record_lines.h"
#include "support/dbf_reader.h"
#include "support/files.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace kvt::faults {

using kvt::testing::CrLfLines;
using kvt::testing::Slurp;

using Strings = std::vector<std::string>;

inline std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  std::istringstream in(hex);
  for (std::string b; in >> b;) bytes.push_back(static_cast<uint8_t>(std::stoi(b, nullptr, 16)));
  return bytes;
}

// The exchange as the tests set it up: model and the installation it implies.
struct Exchange {
  uint8_t Model = 1;
  int Records = 6;
  std::vector<std::string> Faults;  // --fault rules
  std::vector<std::string> More;    // further stnsim options

  int16_t StationCount() const { return Model == 2 ? 2 : 1; }  // stnsim's default flags 3 for model 2
};

struct RunResult {
  int Status = -1;
  std::string Console;  // UTF-8
  Strings Held;         // the exchange's buffer at the start, one record in hex a line
  Strings Left;         // what it still holds at the end
};

// Runs stnserv with the given arguments in dir (COM1 = the exchange) against
// an exchange started for this run; wrap may put a program in front (its
// arguments, then stnserv's path and arguments follow).
inline RunResult RunAgainst(const Exchange& x, const testing::TempDir& dir, const Strings& servArgs,
                            const Strings& wrap = {}, int timeoutMs = 60000) {
  RunResult r;
  Strings simArgs = {"--model",        std::to_string(x.Model), "--records", std::to_string(x.Records),
                     "--dump-records", dir / "held.hex",        "--state",   dir / "state",
                     "--log",          dir / "requests.log"};
  for (const std::string& f : x.Faults) simArgs.insert(simArgs.end(), {"--fault", f});
  simArgs.insert(simArgs.end(), x.More.begin(), x.More.end());
  testing::Stnsim sim;
  EXPECT_TRUE(sim.Start(simArgs));
  if (sim.Slave().empty()) return r;

  testing::RunOptions o;
  o.env = {{"KVT_COM1", sim.Slave()}};
  o.cwd = dir.path;
  o.timeoutMs = timeoutMs;
  Strings args = wrap;
  args.push_back(testing::HurriedBin("stnserv"));
  args.insert(args.end(), servArgs.begin(), servArgs.end());
  const std::string program = args.front();
  args.erase(args.begin());
  const testing::RunResult run = testing::Run(program, args, o);
  r.Status = run.status;
  r.Console = run.out + run.err;
  EXPECT_EQ(sim.Stop(), 0) << "stnsim";

  for (const std::string& line : CrLfLines(Slurp(dir / "held.hex")))
    if (!line.empty()) r.Held.push_back(line);
  for (const std::string& line : CrLfLines(Slurp(dir / "state")))
    if (line.rfind("record ", 0) == 0) r.Left.push_back(line.substr(7));
  return r;
}

// The records given up by the exchange: what it held at the start less what
// it holds now, which must be the tail of it.
inline Strings GivenUp(const RunResult& r) {
  EXPECT_LE(r.Left.size(), r.Held.size());
  if (r.Left.size() > r.Held.size()) return {};
  const std::size_t taken = r.Held.size() - r.Left.size();
  EXPECT_EQ(Strings(r.Held.begin() + taken, r.Held.end()), r.Left) << "the exchange lost records";
  return Strings(r.Held.begin(), r.Held.begin() + taken);
}

// What the output of kind 1-3 must hold for these records (markers and other
// short answers are no records): one text per record.
inline Strings ExpectedRecords(const Exchange& x, int16_t kind, const Strings& records) {
  Strings out;
  const stnserv::RecordLayout layout{x.Model, x.StationCount(), 6, kind};
  for (const std::string& hex : records) {
    std::vector<uint8_t> answer = FromHex(hex);
    if (answer.size() < static_cast<std::size_t>(stnserv::kMinRecordLength)) continue;
    answer.resize(256, 0);
    stnserv::CallRecordText t;
    stnserv::DecodeCallRecord(answer.data(), layout, t);
    if (kind == stnserv::OUT_IMPORT) {
      out.push_back(stnserv::ImportLine(t, x.Model, x.StationCount()));
    } else if (kind == stnserv::OUT_LISTING) {
      out.push_back(stnserv::ListingLine(t, x.Model, x.StationCount()));
    } else {
      const bool linked = x.Model > 1;
      const std::string texts[] = {t.Date,
                                   t.Start,
                                   t.Extension,
                                   t.Number,
                                   t.Duration,
                                   t.Trunk,
                                   linked && x.StationCount() >= 2 ? t.Station : "",
                                   linked ? t.ProgramNumber : ""};
      std::string line;
      const auto fields = dbase::CallDatabaseFields(false);
      for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string text = texts[i].substr(0, fields[i].Width);
        text.resize(fields[i].Width, ' ');
        line += (i ? "|" : "") + text;
      }
      out.push_back(line);
    }
  }
  return out;
}

// The records of one run's text output, in the form of ExpectedRecords: a
// listing loses its header.
inline Strings TextRecords(int16_t kind, const std::string& text) {
  EXPECT_TRUE(text.empty() || (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n")) << "a half line at the end";
  Strings lines = CrLfLines(text);
  if (kind == stnserv::OUT_LISTING && lines.size() >= 3) lines.erase(lines.begin(), lines.begin() + 3);
  return lines;
}

// The records in the output file of one run, in the form of ExpectedRecords.
inline Strings StoredRecords(int16_t kind, const std::string& path) {
  if (kind == stnserv::OUT_DBASE) {
    const testing::DbfContents c = testing::ReadWithDbfread(path);
    EXPECT_TRUE(c.Ok) << path;
    EXPECT_EQ(c.HeaderRecords, static_cast<int>(c.Records.size()));
    Strings out;
    for (const auto& rec : c.Records) {
      std::string line;
      for (std::size_t i = 0; i < rec.size(); ++i) line += (i ? "|" : "") + rec[i];
      out.push_back(line);
    }
    return out;
  }
  return TextRecords(kind, Slurp(path));
}

}  // namespace kvt::faults

// The programming program's program-wide objects, handed to each of its
// steps, and the steps themselves in calling order: start-up, InputData,
// EditTables (dialog mode), OutputData, exit routine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/cmdline.h"
#include "common/colors.h"
#include "common/err_report.h"
#include "common/tables_cfg.h"
#include "link/station_link.h"
#include "stnprog/flow/run_report.h"
#include "tables/param_file.h"
#include "tables/param_lines.h"
#include "tables/station_env.h"
#include "tables/tables.h"

namespace kvt::stnprog {

inline constexpr int kNameChars = 40;
// The name in front of the program's lines on standard error.
inline constexpr const char* kProgramName = "Stnprog";

struct Stnprog {
  common::ErrReport& Err;
  common::CmdLineOpts& Opts;
  link::StationLink& Link;
  common::TablesCfg& Cfg;
  common::ColorSets& Colors;
  Tables& T;

  double VerNum = 12.2;  // taken once at start-up from Version
  int VerMajor = 12;
  bool CfgRead = false;  // the settings file was read at start-up
  // The tables as read from the exchange in this run, in the parameter
  // file's form: saved as a backup before the exchange is programmed.
  std::string AsRead;
  std::string UnkeptArgument{};  // UTF-8: the first argument without a CP866 form
  // What the run did, for standard error.
  RunReport Report;
  // Dialog mode: where the tables the editors show came from (CP866, "" for
  // their defaults), and whether the editors changed them.
  std::string TablesFrom{};
  bool Edited = false;
  // The parameter file the tables came from, as read: what shows it is not
  // whole (no exchange is programmed from it), and what a program of the
  // exchange from it leaves as it was (asked about in dialog mode).
  std::vector<Damage> FileDamages{};
  std::vector<std::string> FileGaps{};

  bool Dialog() const { return Opts.OptD != 0; }
  // The exchange as the tables see it now (the link's identification fields).
  StationEnv Env() const;
  // Takes a description back into the link's fields.
  void ApplyEnv(const StationEnv& env);
};

// main's whole run; never returns.
[[noreturn]] void RunStnprog(Stnprog& p, int argc, const char* const* argv);
// The exit routine, which only RunStnprog calls: settings saved when
// changed, windows closed, the error reported unless the code is 0 or 2, the
// process ended with the code.
[[noreturn]] void ExitStnprog();

// Steps. Each returns whether the run goes on; false ends it, with the
// reason in p.Err (none when the user chose to leave). A failure the run
// goes on after (a table the exchange refused, a file not written) is
// reported inside the step and returns true.
bool InputData(Stnprog& p);
bool EditTables(Stnprog& p);
bool OutputData(Stnprog& p);
bool LoadStation(Stnprog& p);
bool UnloadStation(Stnprog& p);
bool ReadFilParam(Stnprog& p);
bool WriteFile(Stnprog& p);

// The backup's name for a parameter file and a local time (seconds since
// 1970 in local time): beside it, the date and time after its stem
// ("BAZA\KVT_ATS.DAT" -> "BAZA\KVT_ATS_20240131_235959.DAT"). The stem is
// shortened so that the name fits an option's 39 characters; when the folder
// and extension leave no room for the stamp the name is kept whole.
std::string BackupName(const std::string& paramFile, long long unixSeconds);

// A file name with no character above the blank; a name copied into an
// option's buffer (cut to fit).
bool BlankName(const char* name);
void CopyName(char* dest, const char* name);

// Whether a parameter-file name can go into line 2 of the settings (a name
// that begins with "%" would cut the settings file there); when not, the
// reason is told on standard error and false returned.
bool NameFitsSettings(const char* name);

const char* UsageText();
// What --help prints after the usage text: the options it does not list.
const char* HelpMore();
const char* BannerText();

}  // namespace kvt::stnprog

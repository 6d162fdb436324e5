// The parameter file: all tables as text sections (see param_lines.h for the
// line form). The file starts with a comment line and the header section
// 00 000 (trunk lines, extensions, intercom flag and, for versions above 10,
// model and version); then come the timers (01), forwarding (02), trunk
// lines (03), direction tables (04 001 ..), extension settings (05 000),
// external numbers (06 001 .. 004) and personal phonebooks (05 020 ..).
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tables/param_lines.h"
#include "tables/station_env.h"
#include "tables/tables.h"

namespace kvt::stnprog {

// The parameter file when neither the command line nor the settings name one.
inline constexpr const char* kDefaultParamFile = "BAZA\\KVT_ATS.DAT";

// The whole file's text (CP866, CR LF line ends) for the tables and the
// exchange's description.
std::string RenderParamFile(const Tables& tables, const StationEnv& env);

struct ReadOutcome {
  int Code = 0;           // 0 read, 32 read error, 37 malformed
  int LineNo = 0;         // physical lines read when it stopped
  unsigned Sections = 0;  // bit TT set for every section TT met
  // What shows that the file is not whole as its writer left it, in the
  // order of the lines; the reading went on past it as the format allows.
  std::vector<Damage> Damages;
  bool Marked = false;  // the writer's marks are there, so the file's end can be checked
  // Sections of fewer (or more) rows than the exchange has, as texts (CP866):
  // damage in a marked file, else what a program of the exchange leaves as it was.
  std::vector<std::string> Short;
};

// Reads a parameter file into the tables. The header changes env (trunk
// lines, extensions, intercom, model and version); afterHeader runs once it
// is taken and may change env again (the exchange identified anew); it
// returns false to stop reading (the outcome is then code 0, and the caller
// knows why). Sections may come in any order and repeat; a section number
// that is no table's is malformed.
ReadOutcome ReadParams(std::FILE* file, Tables& tables, StationEnv& env, const std::function<bool()>& afterHeader);

}  // namespace kvt::stnprog

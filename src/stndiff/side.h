// One side of a comparison: the exchange's tables as read from the exchange
// or from a parameter file, with the description of the exchange they
// belong to and what the file lacked.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/station_link.h"
#include "tables/station_env.h"
#include "tables/tables.h"

namespace kvt::stndiff {

struct Side {
  Side();

  std::string Name;  // the file's name as given, or the port ("COM1"); CP866
  bool FromExchange = false;
  std::unique_ptr<stnprog::Tables> T;
  // The exchange the tables are compared for: its size, intercom and version
  // (VerNum and VerMajor the version's value and whole part).
  stnprog::StationEnv Env;
  // The file's own header, before an exchange's description replaced it.
  stnprog::StationEnv FileHeader;
  // The city numbers of the file beside a parameter file were read into the
  // trunk-line table.
  bool HasCity = false;
  // Titles of the tables whose section the file lacks: they hold their
  // defaults.
  std::vector<std::string> Missing;
  // The tables whose section has fewer lines than the file's header asks
  // for (a file cut inside a section): title, lines found, lines wanted.
  struct Short {
    std::string Title;
    int Lines, Wanted;
  };
  std::vector<Short> Cut;
  // The file's header was read (FileHeader holds it).
  bool HeaderRead = false;
};

struct FileOutcome {
  int Code = 0;        // 0 read, 32 not readable, 37 malformed
  int LineNo = 0;      // the line it stopped at
  std::string Reason;  // why a file is not readable (CP866)
};

// Whether the parameter file (a DOS name) can be read: a regular file that
// opens; else code 32 and the reason (no such file, no permission, not a
// regular file). Nothing waits: a FIFO or a device is refused at once.
FileOutcome CheckParamFile(const std::string& dosName);

// The description of the tables of a parameter file read without an
// exchange, as the programming program reads one: 6 trunk lines, 32
// extensions, version 12.2 until the file's header says otherwise.
stnprog::StationEnv FilesOnlyEnv();

// The version of a file whose header has none (the short header that only
// software 10.x is saved with): its whole part 10, shown as "10.x".
extern const char* const kShortHeaderVersion;

// Reads a parameter file (a DOS name) into the side. The header sets the
// side's description (a short one version kShortHeaderVersion, whose
// settings from 11 are not taken); `exchange`, when given, then replaces it, so that the
// file is read for that exchange as programming it would read it. Without an
// exchange the version's value and whole part are the file's version's. The
// city numbers come from the city-number file in the parameter file's folder
// when it exists and no exchange is given.
FileOutcome ReadParamSide(const std::string& dosName, Side& side, const stnprog::StationEnv* exchange);

// The file's timers counted in the exchange's own step lengths, as
// programming the exchange from the file would count them.
void TakeExchangeSteps(Side& file, const Side& exchange);

// Reads every table from the identified exchange with the programming
// program's reads; -1 when all were read, else the index of the table that
// failed.
int ReadExchangeSide(link::StationLink& link, Side& side);

}  // namespace kvt::stndiff

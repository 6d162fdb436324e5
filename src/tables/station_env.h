// What the tables need to know of the exchange while they are moved: its
// size, its intercom and the version rules. The program builds one from the
// link's identification fields whenever a table is read or written, so a
// parameter file's header counts from the line after it.
#pragma once

#include <string>

#include "link/protocol.h"
#include "tables/version.h"

namespace kvt::stnprog {

// The sizes of exchange the tables hold, and so the sizes a parameter
// file's header may give: 0 to 6 trunk lines (a trunk-line record, a
// direction table and a ban each), 1 to 32 extensions.
inline constexpr int kMaxTrunks = link::protocol::kMaxTrunks;
inline constexpr int kMinExtensions = 1, kMaxExtensions = link::protocol::kMaxExtensions;

struct StationEnv {
  int Trunks = 6;
  int Extensions = 32;
  bool Intercom = false;  // bit 0 of the station flags
  int Model = 1;
  double VerNum = 12.2;          // numeric value of the version, taken once at start-up
  int VerMajor = 12;             // its whole part
  std::string Version = "12.2";  // the current version text (a parameter file may change it)

  // Whole-number value of the current version text.
  int VersionWhole() const;
  // The version the records are moved by: the one taken at start-up.
  stnprog::Version Taken() const { return VerNum; }
  // The current version text, by its whole part (what a parameter file's
  // sections hold depends on it).
  stnprog::Version Current() const { return VersionWhole(); }
};

// An exchange of a size the tables hold (see kMaxTrunks).
bool SizeServed(int trunks, int extensions);

// Numeric value of a version text: decimal, up to the first character that
// does not fit a number ("12.2" 12.2, "9.5" 9.5, "10" 10).
double VersionValue(const std::string& version);

// Why the tables of an exchange of this model and major software version are
// not served (the detail of the message that ends the run), or null when
// they are: model 1 from version 10 on.
const char* StationRefusal(int model, Version version, int trunks, int extensions);

}  // namespace kvt::stnprog

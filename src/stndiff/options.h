// stndiff's command line: the suite's options (/n:x, /q:x, /r:x, /s:x, with
// "/" or "-", parsed by the shared parser), /q alone for only the exit
// status, --format text|csv|json, and one or two parameter files. An
// argument is an option when it is a prefix and a letter, alone or followed
// by ":" or "=" and its value, or starts with "--"; any other argument (an
// absolute path "/srv/a.dat" too) names a file, as does everything after "--".
#pragma once

#include <string>
#include <vector>

#include "common/cmdline.h"
#include "stndiff/output.h"

namespace kvt::stndiff {

struct Options {
  common::CmdLineOpts Opts;  // the link's settings come from here
  bool Quiet = false;
  bool Help = false;  // --help: the usage text on standard output
  OutputFormat Format = OutputFormat::Text;
  std::vector<std::string> Files;  // CP866 DOS names
  // Why the command line was refused: the argument and what is wrong with
  // it (CP866); empty for /? and for a command line that was taken.
  std::string Wrong;

  // A port 1-4 was given: the exchange is one side.
  bool WithPort() const { return (Opts.Given & common::GIVEN_PORT) != 0; }
};

// Fills o from the CP866 arguments (argv[0] the program); false for a
// command line stndiff cannot run (o.Wrong then says why): an unknown or bad
// option, a letter the program has no use for, no files without a port, a
// port with more than one file, a number of files other than two without one.
bool ParseOptions(int argc, const char* const* argv, Options& o);

// The usage text (CP866).
const char* UsageText();

}  // namespace kvt::stndiff

// Command-line texts a program cannot keep as written, the same in every
// program: a name with characters that code page 866 lacks is refused (it
// would name another file), and a file name cut to the length the options
// record keeps is told.
#pragma once

#include <string>
#include <vector>

#include "common/cmdline.h"
#include "common/err_report.h"

namespace kvt::common {

// Why an argument without a CP866 form is refused (CP866).
const char* UnkeptArgumentReason();

// With unkept (the argument ProgramArgs found without a CP866 form, as given)
// empty: true. Otherwise code 3 at place, with the argument as detail (a
// "?" for each character code page 866 lacks),
// and false; the program tells the user UnkeptArgumentReason about it.
bool ArgumentKept(ErrReport& err, const char* place, const std::string& unkept);

// Lines (CP866) for the names of the given option letters ("io") that argv
// (CP866) gave longer than the options record keeps, each with the name that
// will be used: "/o: имя сокращено до 39 знаков: ...".
std::vector<std::string> CutNameNotes(const CmdLineOpts& opts, int argc, const char* const* argv, const char* letters);

}  // namespace kvt::common

// What reading a parameter file showed, and what the run does with it: a
// file that is not whole as its writer left it never programs an exchange;
// read into the editors or into another file it is taken as the format
// allows, and the signs are told.
#pragma once

#include "stnprog/flow/stnprog.h"
#include "tables/param_file.h"

namespace kvt::stnprog {

// Takes the reading's outcome: in a run with an exchange the damage and the
// gaps are kept for the programming (and told), otherwise the damage is told.
// lacking: the names of the tables no section held.
void TakeFileCheck(Stnprog& p, const ReadOutcome& r, const std::vector<std::string>& lacking);

// Before the first write to the exchange: false, with code 37 at the file's
// first damaged line (and the reason told), when the tables came from a
// file that is not whole.
bool FileFitForExchange(Stnprog& p);

// Dialog mode, before the programming question: shows what a program from
// the file leaves as it was. False on a toolkit failure (code 7 set).
bool ShowFileGaps(Stnprog& p);

// Dialog mode, before the programming question: shows where the first
// number the exchange would get cut (a letter or a blank in it) stands and
// how many more there are, or only how many when the box does not hold
// that; the programming names each on standard error. False on a toolkit
// failure (code 7 set).
bool ShowCutNumbers(Stnprog& p);

// Dialog mode, in place of the programming question when the file is not
// whole: shows its first damaged line and that the exchange is not
// programmed from it. False on a toolkit failure (code 7 set).
bool ShowFileDamage(Stnprog& p);

}  // namespace kvt::stnprog

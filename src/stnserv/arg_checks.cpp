/*
 * Checks for command-line texts that cannot be kept in full; an unkept argument makes the check
 * fail, while a cut output name only produces notes.
 */
#include "stnserv/arg_checks.h"

#include "common/arg_checks.h"
#include "common/user_notes.h"

namespace kvt::stnserv {

bool ArgumentsKept(Stnserv& s) {
  if (common::ArgumentKept(s.Err, kProgramName, s.UnkeptArgument)) return true;
  common::TellUserAbout(s.UnkeptArgument, common::UnkeptArgumentReason());
  return false;
}

void NoteCutOutputName(const Stnserv& s, int argc, const char* const* argv) {
  for (const std::string& note : common::CutNameNotes(s.Opts, argc, argv, "o")) common::TellUser(note);
}

}  // namespace kvt::stnserv

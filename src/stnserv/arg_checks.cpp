#include "stnserv/arg_checks.h"

#include "common/arg_checks.h"
#include "stnserv/run_notes.h"

namespace kvt::stnserv {

bool ArgumentsKept(Stnserv& s) {
  if (common::ArgumentKept(s.Err, kProgramName, s.UnkeptArgument)) return true;
  TellUserAbout(s.UnkeptArgument, common::UnkeptArgumentReason());
  return false;
}

void NoteCutOutputName(const Stnserv& s, int argc, const char* const* argv) {
  for (const std::string& note : common::CutNameNotes(s.Opts, argc, argv, "o")) TellUser(note);
}

}  // namespace kvt::stnserv

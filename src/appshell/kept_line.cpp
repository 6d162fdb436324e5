#include "appshell/kept_line.h"

#include <string>

#include "common/user_notes.h"
#include "link/line_memory.h"

namespace kvt::appshell {

int IdentifyOnKeptLine(link::StationLink& link, int portIndex) {
  link.KeepLineIn(link::LineMemoryPath(portIndex));
  const int n = link.Identify();
  const std::string note = link.TakeLineNote();
  if (!note.empty()) common::TellUserDone(note);  // no reason for an error box of the run
  return n;
}

}  // namespace kvt::appshell

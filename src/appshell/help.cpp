/*
 * Scans the arguments for an exact match, writes the usage to the console and leaves through the
 * shell's shared exit routine.
 */
#include "appshell/help.h"

#include <cstring>

#include "appshell/program_shell.h"
#include "common/console.h"

namespace kvt::appshell {

bool HelpAsked(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0) return true;
  return false;
}

void ExitIfHelpAsked(int argc, const char* const* argv, const char* usage, const char* more) {
  if (!HelpAsked(argc, argv)) return;
  common::ConsoleWrite(usage);
  // An empty usage is tested first, as strlen - 1 would wrap round to a huge index.
  if (usage[0] && usage[std::strlen(usage) - 1] != '\n') common::ConsoleWrite("\n");
  if (more) common::ConsoleWrite(more);
  common::ConsoleFlush();
  ProgramErr().SetCode(common::ERR_NONE);
  ExitProgram();
}

}  // namespace kvt::appshell

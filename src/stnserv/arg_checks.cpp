#include "stnserv/arg_checks.h"

#include <cstring>

#include "common/err_report.h"
#include "common/format.h"
#include "stnserv/run_notes.h"
#include "text/cp866.h"

namespace kvt::stnserv {

namespace {

bool IsOption(const char* arg, char letter) {
  return (arg[0] == '/' || arg[0] == '-') && (arg[1] == letter || arg[1] == letter - 'a' + 'A');
}

}  // namespace

bool ArgumentsKept(Stnserv& s) {
  if (s.UnkeptArgument.empty()) return true;
  TellUserAbout(s.UnkeptArgument, "в имени есть знаки, которых нет в кодовой странице 866"_cp);
  s.Err.SetErr(kProgramName, common::ERR_CMDLINE, s.UnkeptArgument.substr(0, 2).c_str());
  return false;
}

void NoteCutOutputName(const Stnserv& s, int argc, const char* const* argv) {
  const char* given = nullptr;
  for (int i = 1; i < argc; ++i)
    if (IsOption(argv[i], 'o') && std::strlen(argv[i]) > 2) given = argv[i] + 3;
  if (!given || std::strlen(given) <= static_cast<std::size_t>(common::CmdLineOpts::kNameChars)) return;
  TellUser(common::Format("/o: имя сокращено до %d знаков: %s"_cp, common::CmdLineOpts::kNameChars, s.OutName.c_str()));
}

}  // namespace kvt::stnserv

#include "stnserv/arg_checks.h"

#include <cstdio>
#include <cstring>

#include "common/err_report.h"
#include "text/cp866.h"

namespace kvt::stnserv {

namespace {

bool IsOption(const char* arg, char letter) {
  return (arg[0] == '/' || arg[0] == '-') && (arg[1] == letter || arg[1] == letter - 'a' + 'A');
}

}  // namespace

bool ArgumentsKept(Stnserv& s) {
  if (s.UnkeptArgument.empty()) return true;
  std::fprintf(stderr, "%s: %s\n", s.UnkeptArgument.c_str(),
               text::ToUtf8("в имени есть знаки, которых нет в кодовой странице 866"_cp).c_str());
  s.Err.SetErr(kProgramName, common::ERR_CMDLINE, s.UnkeptArgument.substr(0, 2).c_str());
  return false;
}

void NoteCutOutputName(const Stnserv& s, int argc, const char* const* argv) {
  const char* given = nullptr;
  for (int i = 1; i < argc; ++i)
    if (IsOption(argv[i], 'o') && std::strlen(argv[i]) > 2) given = argv[i] + 3;
  if (!given || std::strlen(given) <= static_cast<std::size_t>(common::CmdLineOpts::kNameChars)) return;
  std::fprintf(stderr, "/o: %s %d %s: %s\n", text::ToUtf8("имя сокращено до"_cp).c_str(),
               common::CmdLineOpts::kNameChars, text::ToUtf8("знаков"_cp).c_str(), text::ToUtf8(s.OutName).c_str());
}

}  // namespace kvt::stnserv

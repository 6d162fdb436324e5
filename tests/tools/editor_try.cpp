// editor_try EDITOR [--extensions N] [--version V]: opens one of the
// programming program's table editors over the tables of a fresh exchange
// (6 trunk lines, 32 extensions, version 12.2 unless told) on the terminal,
// for trying it by hand and for the byte benchmark. EDITOR: timers,
// forwarding, trunks, directions, extensions, book, alarms.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "common/colors.h"
#include "stnprog/editors/al_edit.h"
#include "stnprog/editors/nav_edit.h"
#include "stnprog/editors/pra_edit.h"
#include "stnprog/editors/sl_edit.h"
#include "stnprog/editors/vn_edit.h"
#include "stnprog/editors/vr_edit.h"
#include "tables/station_env.h"
#include "tables/tables.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace sp = kvt::stnprog;
namespace tw = kvt::textwin;

int main(int argc, char** argv) {
  sp::StationEnv env;
  env.Intercom = true;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--extensions")) {
      env.Extensions = std::atoi(argv[i + 1]);
    } else if (!std::strcmp(argv[i], "--version")) {
      env.Version = argv[i + 1];
      env.VerNum = sp::VersionValue(env.Version);
      env.VerMajor = static_cast<int>(env.VerNum);
    }
  }
  auto t = std::make_unique<sp::Tables>();
  kvt::common::ColorSets colors;
  const std::map<std::string, std::function<void()>> editors = {
      {"timers", [&] { EditTimers(t->vr, colors); }},
      {"forwarding", [&] { EditForwarding(t->pra, env, colors); }},
      {"trunks", [&] { EditTrunkLines(t->sl, env, colors); }},
      {"directions", [&] { EditDirections(t->nav, 0, "  СЛ1  "_cp, env, colors); }},
      {"extensions", [&] { EditExtensions(t->al, env, colors); }},
      {"book", [&] { EditCommonBook(t->vn, colors); }},
      {"alarms", [&] { EditAlarmNumbers(t->vn, colors); }},
  };
  const auto editor = argc > 1 ? editors.find(argv[1]) : editors.end();
  if (editor == editors.end()) {
    std::puts("editor_try timers|forwarding|trunks|directions|extensions|book|alarms [--extensions N] [--version V]");
    return 2;
  }
  if (!tw::StartScreen()) {
    std::puts("editor_try needs a terminal");
    return 1;
  }
  if (tw::MonochromeDisplay()) colors.SetMono();
  editor->second();
  tw::EndScreen();
  return 0;
}

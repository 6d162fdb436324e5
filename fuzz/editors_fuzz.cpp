// The programming program's table editors on the headless screen, driven by
// any keys and clicks: no editor may crash or hang (the headless screen ends
// a program that polls an empty script for ever, and every wait past the
// script ends as Esc), and the tables the editor leaves must give a
// parameter file that its reader takes, and what it takes must come back
// unchanged.
//
// Input: byte 0 chooses the editor, byte 1 the exchange (trunk lines,
// extensions, version, intercom), the rest are keys (two bytes more for a
// click's row and column).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/colors.h"
#include "stnprog/editors/al_edit.h"
#include "stnprog/editors/edit_labels.h"
#include "stnprog/editors/nav_edit.h"
#include "stnprog/editors/pra_edit.h"
#include "stnprog/editors/sl_edit.h"
#include "stnprog/editors/vn_edit.h"
#include "stnprog/editors/vr_edit.h"
#include "tables/param_file.h"
#include "tables/tables.h"
#include "text/cp866.h"
#include "textwin/headless.h"
#include "textwin/keys.h"
#include "textwin/toolkit.h"

namespace {

namespace key = kvt::textwin::key;
using kvt::stnprog::ReadParams;
using kvt::stnprog::RenderParamFile;
using kvt::stnprog::StationEnv;
using kvt::stnprog::Tables;

constexpr uint16_t kKeys[] = {key::kUp,
                              key::kDown,
                              key::kLeft,
                              key::kRight,
                              key::kPgUp,
                              key::kPgDn,
                              key::kHome,
                              key::kEnd,
                              key::kTab,
                              key::kShiftTab,
                              key::kEnter,
                              key::kEsc,
                              key::kSpace,
                              key::kBackspace,
                              key::kDelete,
                              key::kCtrlW,
                              key::kCtrlPgUp,
                              key::kCtrlPgDn,
                              key::kCtrlHome,
                              key::kCtrlEnd,
                              key::kF4,
                              key::kInsert,
                              '0',
                              '1',
                              '2',
                              '3',
                              '5',
                              '9',
                              'a'};

int ReadText(const std::string& text, Tables& tables, StationEnv& env) {
  std::FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  if (!f) return -1;
  const int code = ReadParams(f, tables, env, [] { return true; }).Code;
  std::fclose(f);
  return code;
}

// The file's text read into fresh tables and written again; empty when the
// reader refuses it.
std::string ReadBack(const std::string& text, StationEnv env) {
  auto* t = new Tables;
  const std::string out = ReadText(text, *t, env) == 0 ? RenderParamFile(*t, env) : "";
  delete t;
  return out;
}

StationEnv Exchange(uint8_t b) {
  static const char* const kVersions[] = {"10.0", "10.5", "11.3", "12.1", "12.2", "12.3"};
  StationEnv env;
  env.Trunks = b % (kvt::stnprog::kMaxTrunks + 1);  // the sizes the tables hold
  env.Extensions = 1 + (b * 7) % 32;
  env.Intercom = (b & 0x80) != 0;
  env.Version = kVersions[(b >> 4) % 6];
  env.VerNum = kvt::stnprog::VersionValue(env.Version);
  env.VerMajor = static_cast<int>(env.VerNum);
  return env;
}

void Open(int editor, Tables& t, const StationEnv& env, const kvt::common::ColorSets& colors) {
  switch (editor % 8) {
    case 0: kvt::stnprog::EditTimers(t.vr, colors); break;
    case 1: kvt::stnprog::EditForwarding(t.pra, env, colors); break;
    case 2: kvt::stnprog::EditTrunkLines(t.sl, env, colors); break;
    case 3: kvt::stnprog::EditDirections(t.nav, editor / 8 % 7, "  СЛ1  "_cp, env, colors); break;
    case 4: kvt::stnprog::EditExtensions(t.al, env, colors); break;
    case 5: kvt::stnprog::EditCommonBook(t.vn, colors); break;
    case 6: kvt::stnprog::EditAlarmNumbers(t.vn, colors); break;
    default: kvt::stnprog::EditPhonebook(t.al.Rec[editor / 8 % 32], 20 + editor / 8 % 32, colors); break;
  }
}

// The trunk-line editor keeps its city numbers in BAZA\GORNOMSL.KVT: the
// first input moves to a folder of its own (after the corpus was read).
void InOwnFolder() {
  static bool moved = false;
  if (moved) return;
  char dir[] = "/tmp/kvt-editors-fuzz-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
  mkdir("BAZA", 0755);
  moved = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InOwnFolder();
  if (size < 2) return 0;
  const StationEnv env = Exchange(data[1]);
  auto* t = new Tables;
  t->sl.Rows = env.Trunks;
  kvt::textwin::HeadlessScreen& h = kvt::textwin::UseHeadless();
  for (size_t i = 2; i < size; ++i) {
    if (data[i] >= 0xF0 && i + 2 < size) {
      h.PushClick(data[i + 1] % 25, data[i + 2] % 80);
      i += 2;
    } else {
      h.PushKey(kKeys[data[i] % (sizeof kKeys / sizeof kKeys[0])]);
    }
  }
  kvt::common::ColorSets colors;
  Open(data[0], *t, env, colors);
  kvt::textwin::UseTerminal();

  // The file is read back; what the reader takes of it (a version 10 file
  // drops the settings that came with 11) is then a fixed point.
  const std::string once = RenderParamFile(*t, env);
  const std::string twice = ReadBack(once, env), thrice = ReadBack(twice, env);
  if (twice.empty() || thrice != twice) {
    std::fprintf(stderr, "the file written:\n%s\nread and written again:\n%s\nonce more:\n%s\n", once.c_str(),
                 twice.c_str(), thrice.c_str());
    std::abort();
  }
  delete t;
  return 0;
}

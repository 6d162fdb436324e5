#include "kvtcfg/startup.h"

#include "appshell/program_shell.h"
#include "common/cfg_lines.h"
#include "dialogs/dialogs.h"
#include "grid/cif_tbl.h"
#include "kvtcfg/settings_menu.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace kvt::kvtcfg {

namespace {

namespace tw = textwin;

KvtCfg* g_program = nullptr;

void CleanUp() {
  if (g_program) SaveSettings(*g_program);
}

// A settings file that is read decides the screen mode by its line 3; /w
// counts only without one.
void ChooseColours(KvtCfg& k) {
  const bool mono = k.Cfg.Load() ? k.Cfg.LineInt(common::kCfgMono) != 0 : k.Opts.OptW != 0;
  if (mono) k.Colors.SetMono();
}

}  // namespace

bool SaveSettings(KvtCfg& k) {
  if (k.Cfg.Save()) return true;
  if (k.Err.Code == common::ERR_NONE || k.Err.Code == common::ERR_END)
    k.Err.SetErr(kProgramName, common::ERR_FILE_WRITE, k.Cfg.FileName().c_str());
  return false;
}

bool StartKvtCfg(KvtCfg& k, int argc, const char* const* argv) {
  g_program = &k;
  grid::SetCifIndexCheck(grid::CifIndexCheck::Assert);  // a bad station row ends the program
  appshell::InstallProgramShell(k.Err, {common::FullErrTable(), nullptr, CleanUp, false});  // 1
  common::ParseCmdLine(k.Opts, argc, argv, k.Err);                                          // 2
  k.Err.SetCode(common::ERR_NONE);
  k.Err.ClearMsg();
  k.Err.ClearDetail();
  k.Err.ResetPlace();
  if (k.Opts.Given & common::GIVEN_INNAME) k.Cfg.SetFileName(k.Opts.InName);  // 3
  ChooseColours(k);                                                           // 5, 6
  if (!tw::StartScreen()) {                                                   // 7
    tw::SetErrorCode(tw::err::kSystem);
    k.Err.SetErr(kProgramName, common::ERR_CXL, nullptr);
    return false;
  }
  tw::ScreenFill(0, 0, tw::ScreenRows() - 1, tw::ScreenCols() - 1, ' ', 0x07);
  k.Err.SetWindowMode(1);
  if (!dialogs::MainBox("Изменение конфигурации программ"_cp, " KVT_CFG  версия 1.5 "_cp, k.Colors.BoxBlue,
                        k.Err))  // 8
    return false;
  if (tw::MousePresent()) tw::SetMouseLevel(tw::kMousePointer);  // 4, 9
  return true;
}

void RunKvtCfg(KvtCfg& k, int argc, const char* const* argv) {
  if (StartKvtCfg(k, argc, argv) && RunSettingsMenu(k)) k.Err.SetCode(common::ERR_NONE);  // 10
  ExitKvtCfg();
}

void ExitKvtCfg() { common::ProgramErr().Exit(false); }

void FailToolkit() {
  common::ProgramErr().SetErr(kProgramName, common::ERR_CXL, nullptr);
  ExitKvtCfg();
}

}  // namespace kvt::kvtcfg

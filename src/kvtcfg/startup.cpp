#include "kvtcfg/startup.h"

#include "appshell/help.h"
#include "appshell/program_shell.h"
#include "common/arg_checks.h"
#include "common/atomic_file.h"
#include "common/cfg_lines.h"
#include "common/dos_path.h"
#include "common/user_notes.h"
#include "dialogs/dialogs.h"
#include "grid/cif_tbl.h"
#include "kvtcfg/settings_menu.h"
#include "kvtcfg/usage.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace kvt::kvtcfg {

namespace {

namespace tw = textwin;

// A settings file that is read decides the screen mode by its line 3; /w
// counts only without one.
void ChooseColours(KvtCfg& k) {
  const bool mono = k.Cfg.Load() ? k.Cfg.LineInt(common::kCfgMono) != 0 : k.Opts.OptW != 0;
  if (mono) k.Colors.SetMono();
}

// A name the editor cannot keep ends it before anything is shown (code 3);
// a name cut to its longest length is told.
bool ArgumentsKept(KvtCfg& k, int argc, const char* const* argv) {
  if (!common::ArgumentKept(k.Err, kProgramName, k.UnkeptArgument)) {
    common::TellUserAbout(k.UnkeptArgument, common::UnkeptArgumentReason());
    return false;
  }
  for (const std::string& note : common::CutNameNotes(k.Opts, argc, argv, "i")) common::TellUser(note);
  return true;
}

// The file that cannot be written is told before the user starts editing:
// on standard error now, and on the screen once the frame is drawn.
std::string UnwritableReason(const KvtCfg& k) {
  const common::ReplaceFailure f = common::CheckReplaceable(common::ResolveDosPath(k.Cfg.FileName()));
  if (f.Stage == common::ReplaceStage::None) return "";
  const std::string reason = common::DescribeReplaceFailure(f);
  common::TellUser(k.Cfg.FileName() + " не записать: "_cp + reason + "; правки не сохранятся"_cp);
  return reason;
}

void ShowUnwritable(const KvtCfg& k, const std::string& reason) {
  if (reason.empty()) return;
  constexpr std::size_t kBoxChars = 70;  // what the box holds on 80 columns
  const std::string text = (" Файл настроек не записать: "_cp + reason).substr(0, kBoxChars) + " ";
  dialogs::AttnBox(text.c_str(), &k.Colors.BoxBlue);
}

void TellNoScreen() {
  if (!tw::ScreenAvailable())
    common::TellUser("нет терминала: стандартный ввод и вывод должны быть терминалом не меньше 80 на 24"_cp);
}

}  // namespace

bool SaveSettings(KvtCfg& k) {
  if (k.Cfg.Save()) return true;
  common::TellUser(k.Cfg.FileName() + " не записан: "_cp + k.Cfg.SaveFailure());
  if (k.Err.Code == common::ERR_NONE || k.Err.Code == common::ERR_END)
    k.Err.SetErr(kProgramName, common::ERR_FILE_WRITE, k.Cfg.FileName().c_str());
  return false;
}

bool StartKvtCfg(KvtCfg& k, int argc, const char* const* argv) {
  // Its clean-up is the save.
  appshell::InstallProgramShell(k.Err,
                                {common::FullErrTable(), nullptr, [&k] { SaveSettings(k); }, false, kProgramName});
  grid::SetCifIndexCheck(grid::CifIndexCheck::Assert);  // a bad station row ends the program
  appshell::ExitIfHelpAsked(argc, argv, UsageText());
  common::ParseCmdLine(k.Opts, argc, argv, k.Err);  // its errors are forgotten: the editor starts anyway
  k.Err.SetCode(common::ERR_NONE);
  k.Err.ClearMsg();
  k.Err.ClearDetail();
  k.Err.ResetPlace();
  if (!ArgumentsKept(k, argc, argv)) return false;
  if (k.Opts.Given & common::GIVEN_INNAME) k.Cfg.SetFileName(k.Opts.InName);  // /i: another settings file
  ChooseColours(k);
  const std::string unwritable = UnwritableReason(k);
  if (!tw::StartScreen()) {  // no terminal: code 7
    TellNoScreen();
    tw::SetErrorCode(tw::err::kSystem);
    k.Err.SetErr(kProgramName, common::ERR_CXL, nullptr);
    return false;
  }
  tw::ScreenFill(0, 0, tw::ScreenRows() - 1, tw::ScreenCols() - 1, ' ', 0x07);
  k.Err.SetWindowMode(1);
  if (!dialogs::MainBox("Изменение конфигурации программ"_cp, " KVT_CFG  версия 1.5 "_cp, k.Colors.BoxBlue,
                        k.Err))  // the main frame
    return false;
  if (tw::MousePresent()) tw::SetMouseLevel(tw::kMousePointer);
  ShowUnwritable(k, unwritable);
  return true;
}

void RunKvtCfg(KvtCfg& k, int argc, const char* const* argv) {
  if (StartKvtCfg(k, argc, argv) && RunSettingsMenu(k)) k.Err.SetCode(common::ERR_NONE);
  ExitKvtCfg();
}

void ExitKvtCfg() { appshell::ExitProgram(); }

void FailToolkit() {
  appshell::ProgramErr().SetErr(kProgramName, common::ERR_CXL, nullptr);
  ExitKvtCfg();
}

}  // namespace kvt::kvtcfg

// The start-up of the programming program, in its order, and the exit routine.
#include <algorithm>
#include <cstdio>

#include "appshell/help.h"
#include "appshell/kept_line.h"
#include "appshell/program_shell.h"
#include "common/arg_checks.h"
#include "common/format.h"
#include "common/user_notes.h"
#include "dialogs/dialogs.h"
#include "stnprog/flow/stnprog.h"
#include "tables/station_transfer.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace kvt::stnprog {

namespace {

// The program's clean-up: the settings, written only when a line changed.
// The shell then gives back the port, the windows and the terminal; files
// are open only inside the routines that use them.
void SaveSettings(Stnprog& p) {
  if (!p.Cfg.Save()) common::TellUser(p.Cfg.FileName() + " не записан: "_cp + p.Cfg.SaveFailure());
}

// Names the program could not keep as given: refused (code 3) or told.
bool CheckArguments(Stnprog& p, int argc, const char* const* argv) {
  if (!common::ArgumentKept(p.Err, "ParseCmdLine", p.UnkeptArgument)) {
    common::TellUserAbout(p.UnkeptArgument, common::UnkeptArgumentReason());
    return false;
  }
  for (const std::string& note : common::CutNameNotes(p.Opts, argc, argv, "io")) common::TellUser(note);
  return true;
}

// Dialog mode's main frame and mouse.
bool StartScreen(Stnprog& p) {
  if (!p.Dialog()) return true;
  if (!dialogs::MainBox("Программирование ЦЭК Р20/Р38"_cp, BannerText(), p.Colors.BoxBlue, p.Err)) return false;
  textwin::EnableMouse(true);
  textwin::SetMouseLevel(textwin::kMouseKeys | textwin::kMousePointer);
  return true;
}

// The settings file: the parameter file's name (line 2) when none was given,
// and the interrupt when the command line left it open.
void TakeSettings(Stnprog& p) {
  p.CfgRead = p.Cfg.Load();
  if (BlankName(p.Opts.InName)) {
    if (p.CfgRead)
      CopyName(p.Opts.InName, p.Cfg.Line(2));
    else if (p.Opts.OptI)
      CopyName(p.Opts.InName, kDefaultParamFile);
  }
  const int irq = p.CfgRead ? common::CfgIrqChoice(p.Cfg) : -1;
  if (p.Opts.Irq == 255 && irq >= 0) p.Opts.Irq = static_cast<uint8_t>(irq);
}

bool AskNomPort(Stnprog& p) {
  if (p.Opts.OptN < 0) {
    if (p.Dialog()) {
      const int port = dialogs::AskPort(p.Colors.BoxGreyWhite);
      if (port < 0) {
        p.Err.SetErr("AskNomPort", common::ERR_CXL, ": ask_nport");
        return false;
      }
      p.Opts.OptN = static_cast<int16_t>(port);
      if (port > 0) p.Opts.PortIndex = static_cast<uint8_t>(port - 1);
    } else {
      p.Opts.OptN = 0;
    }
  }
  if (p.Opts.OptN == 0) {
    p.Link.Trunks = 6;
    p.Link.Extensions = 32;
    p.T.sl.Rows = SlTbl::kFilesOnlyRows;
    return true;
  }
  const int n = appshell::IdentifyOnKeptLine(p.Link, p.Opts.PortIndex);
  if (n < 0) {
    p.Err.SetErr("AskNomPort", common::ERR_COM, ": статус"_cp);
    return false;
  }
  StationEnv said = p.Env();
  said.Trunks = p.Link.Trunks;
  said.Extensions = p.Link.Extensions;
  p.Report.Identified(said);
  p.T.sl.Rows = std::min<int>(p.Link.Trunks, SlTbl::kRows);
  return true;
}

// Batch mode needs a port or both file names.
bool CheckGiven(Stnprog& p) {
  if (p.Dialog()) return true;
  const uint16_t g = p.Opts.Given;
  if (g != 0 && g != common::GIVEN_OUTNAME && g != common::GIVEN_INNAME) return true;
  p.Err.SetCode(common::ERR_CMDLINE);
  return false;
}

bool CheckStation(Stnprog& p) {
  // An exchange larger than the tables hold is refused before anything is
  // read, so that no table of it is cut short without a word.
  const char* refusal = StationRefusal(p.Link.Model, p.VerMajor, p.Link.Trunks, p.Link.Extensions);
  if (!refusal) return true;
  p.Err.ResetPlace();
  p.Err.ClearMsg();
  p.Err.SetDetail(refusal);
  p.Err.SetCode(common::ERR_END);
  p.Err.ReportErr();
  return false;
}

bool AskInputFile(Stnprog& p) {
  if (!p.Dialog() || !p.Opts.OptI) return true;
  const int r = dialogs::AskFilNam("Имя файла параметров :"_cp, p.Opts.InName, kNameChars, p.Colors.BoxGreyWhite,
                                   p.Colors.MenuBlue, ".DAT", p.Err, 'r');
  if (r == 0) return true;
  if (r == 2) {
    p.Opts.OptI = 0;
    return true;
  }
  p.Err.SetErr("AskInputFile", static_cast<int16_t>(r), nullptr);
  return false;
}

}  // namespace

StationEnv Stnprog::Env() const { return LinkEnv(Link, VerNum, VerMajor); }

void Stnprog::ApplyEnv(const StationEnv& e) {
  Link.Trunks = static_cast<uint8_t>(e.Trunks);
  Link.Extensions = static_cast<uint8_t>(e.Extensions);
  Link.StationFlags = static_cast<uint8_t>((Link.StationFlags & ~1u) | (e.Intercom ? 1u : 0u));
  Link.Model = static_cast<uint8_t>(e.Model);
  Link.Version = e.Version;
}

bool NameFitsSettings(const char* name) {
  if (common::CfgLineKeeps(name)) return true;
  common::TellUser(common::Format(
      "%s: имя не записать в строку 2 файла настроек (строка, начинающаяся с %%, обрывает файл)"_cp, name));
  return false;
}

bool BlankName(const char* name) {
  for (; *name; ++name)
    if (static_cast<unsigned char>(*name) > ' ') return false;
  return true;
}

void CopyName(char* dest, const char* name) { std::snprintf(dest, common::CmdLineOpts::kNameChars + 2, "%s", name); }

// A run that ends on a line error tells why on standard error after its
// message (a pulled cable, an exchange that stopped answering, a busy port).
void ExitStnprog() { appshell::ExitProgram(); }

void RunStnprog(Stnprog& p, int argc, const char* const* argv) {
  RunReport::InstallSignalLine();
  // The error table, the usage text and the settings saved at exit.
  appshell::InstallProgramShell(
      p.Err, {common::ProgErrTable(), UsageText(), [&p] { SaveSettings(p); }, false, kProgramName, &p.Link});
  appshell::ExitIfHelpAsked(argc, argv, UsageText(), HelpMore());
  p.Link.Version = "12.2";  // until the exchange tells its own
  if (!common::ParseCmdLine(p.Opts, argc, argv, p.Err)) ExitStnprog();
  if (!CheckArguments(p, argc, argv)) ExitStnprog();
  if (p.Opts.OptW) p.Colors.SetMono();  // /w: a monochrome screen
  if (!StartScreen(p)) ExitStnprog();
  TakeSettings(p);
  if (!AskNomPort(p)) ExitStnprog();  // the port, and the exchange identified on it
  if (!CheckGiven(p)) ExitStnprog();
  p.VerNum = VersionValue(p.Link.Version);  // the version's value, taken once for the run
  p.VerMajor = static_cast<int>(p.VerNum);
  if (!CheckStation(p)) ExitStnprog();  // an exchange the tables serve
  if (!AskInputFile(p)) ExitStnprog();  // the parameter file's name asked in dialog mode
  if (!InputData(p)) ExitStnprog();
  if (p.Dialog() && !EditTables(p)) ExitStnprog();
  OutputData(p);  // the last step: the run ends after it either way
  ExitStnprog();
}

}  // namespace kvt::stnprog

#include "stnserv/startup.h"

#include "appshell/help.h"
#include "appshell/kept_line.h"
#include "appshell/program_shell.h"
#include "common/console.h"
#include "common/format_fixed.h"
#include "common/user_notes.h"
#include "stnserv/arg_checks.h"
#include "stnserv/clock.h"
#include "stnserv/cmdline_reason.h"
#include "stnserv/download.h"
#include "stnserv/download_report.h"
#include "stnserv/interrupt.h"
#include "stnserv/station_check.h"
#include "stnserv/status_line.h"
#include "stnserv/usage.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace kvt::stnserv {

namespace {

using common::ErrReport;

// The interrupt choice of the settings, before the command line is read so
// that /q overrides it, and the extra check of call data.
void TakeSettings(Stnserv& s) {
  s.Cfg.Load();
  const int irq = common::CfgIrqChoice(s.Cfg);
  if (irq >= 0) s.Opts.Irq = static_cast<uint8_t>(irq);
  s.ExtraCheck = s.Cfg.LineInt(common::kCfgExtraCheck) != 0;
}

// The download, and what it did.
void RunDownload(Stnserv& s) {
  const DownloadTally tally = Download(s);
  TellDownload(s, tally);
  // An interrupted download ends the program as killed by the signal, after
  // the same clean-up and message as every other end.
  if (InterruptSignal() != 0) appshell::ExitProgramKilledBy(InterruptSignal());
}

// The mouse fully on (buttons as keys, clicks in menus) for the
// windows of dialog mode; it takes effect when a window starts the screen.
void EnableMouse() {
  textwin::EnableMouse(true);
  textwin::SetMouseLevel(textwin::kMouseKeys | textwin::kMousePointer);
}

// A model-1 exchange needs software version 10.0 or later.
bool VersionAccepted(Stnserv& s) {
  if (s.Link.Model != 1 || common::ReadDecimal(s.Link.Version.c_str()) >= 10) return true;
  s.Err.ResetPlace();
  s.Err.SetCode(common::ERR_END);
  s.Err.SetDetail("- Программа работает с версией ПО не ниже 10.0"_cp);
  return false;
}

// The /b value and the output name it implies.
bool ChooseOutput(Stnserv& s) {
  s.OutputKind = s.Opts.OptB;
  if (s.OutputKind < 1 || s.OutputKind > 3) {
    s.Err.SetErr(kProgramName, common::ERR_CMDLINE, "/b");
    return false;
  }
  std::string name = s.Opts.OptO ? s.Opts.OutName : "";
  if (name.find_first_not_of(' ') == std::string::npos) name = s.OutputKind == 1 ? "baza\\ats.dbf" : "kvt_dat.txt";
  s.OutName = name;
  return true;
}

}  // namespace

// Identifies the exchange; a speed search first tries the line it found
// last time.
bool IdentifyStation(Stnserv& s) {
  const int n = appshell::IdentifyOnKeptLine(s.Link, s.Opts.PortIndex);
  if (n < 0) {
    s.Err.SetErr(kProgramName, common::ERR_COM, ": статус"_cp);
    return false;
  }
  s.IdentificationLength = n;
  if (s.Link.Model == 2 || s.Link.Model == 3) s.StationMask = s.Link.StationFlags;
  if (s.Link.Model == 2) {
    s.StationCount =
        static_cast<int16_t>((s.StationMask & 1) + ((s.StationMask >> 1) & 1) + ((s.StationMask >> 2) & 1));
  } else {
    s.StationCount = 1;
  }
  return true;
}

void ExitStnserv() { appshell::ExitProgram(); }

void RunStnserv(Stnserv& s, int argc, const char* const* argv) {
  appshell::InstallProgramShell(
      s.Err, {common::FullErrTable(), UsageText(), [&s] { CloseOutputs(s); }, true, kProgramName, &s.Link});
  appshell::ExitIfHelpAsked(argc, argv, UsageText(), HelpMore());
  TakeSettings(s);                                         // interrupt choice, extra check
  if (!common::ParseCmdLine(s.Opts, argc, argv, s.Err)) {  // the options
    TellCmdLineReason(argc, argv);
    ExitStnserv();
  }
  if (!ArgumentsKept(s)) ExitStnserv();
  if (s.Opts.OptW) s.Colors.SetMono();
  if (s.Opts.OptD) EnableMouse();
  if (s.Opts.OptN == 0) {  // the port: /n:0 has no use here
    s.Err.SetErr(kProgramName, common::ERR_CMDLINE, "/n");
    common::TellUser(ValueReason(LastOption(argc, argv, 'N', "/n:0")));
    ExitStnserv();
  }
  if (!IdentifyStation(s)) ExitStnserv();
  const bool servable = StationServable(s);
  if (s.Opts.OptT) {  // the clock, and the status line it shows after
    if (servable && !SetClock(s)) ExitStnserv();
    if (!s.Opts.OptA && !ShowStatus(s, false)) ExitStnserv();
  }
  if (s.Opts.OptA && !ShowStatus(s, s.Opts.OptD != 0)) ExitStnserv();
  const bool download = s.Opts.OptB != 0;
  if (download && !ChooseOutput(s)) ExitStnserv();
  if (download) NoteCutOutputName(s, argc, argv);
  if ((s.Opts.OptT || download) && !servable) {
    RefuseStation(s);
    ExitStnserv();
  }
  if (!VersionAccepted(s)) ExitStnserv();
  if (download) RunDownload(s);
  ExitStnserv();
}

}  // namespace kvt::stnserv

#include "stndiff/run.h"

#include <string>

#include "common/arg_checks.h"
#include "common/err_report.h"
#include "common/format.h"
#include "common/tables_cfg.h"
#include "link/failure.h"
#include "link/station_link.h"
#include "stndiff/compare.h"
#include "stndiff/labels.h"
#include "stndiff/options.h"
#include "stndiff/side.h"
#include "stnprog/tables/param_file.h"
#include "stnprog/tables/station_transfer.h"
#include "stnprog/tables/table_list.h"
#include "text/cp866.h"
#include "text/terminal_charset.h"

namespace kvt::stndiff {

namespace {

using stnprog::StationEnv;

void Put(std::FILE* f, const std::string& cp866) { std::fputs(text::ToUtf8(cp866).c_str(), f); }

// A failure as the programming program words it: place, " -- ", the code's
// text, the detail.
int Fail(std::FILE* err, const char* place, int code, const std::string& detail) {
  common::ErrReport report(false);
  report.SetDefs(common::ProgErrTable());
  report.SetErr(place, static_cast<int16_t>(code), detail.c_str());
  report.ComposeMsg();
  Put(err, std::string(report.Msg) + "\n");
  return code;
}

int LineFailure(std::FILE* err, const char* place, const std::string& detail, const link::StationLink& link) {
  Fail(err, place, common::ERR_COM, detail);
  const std::string why = link::DescribeFailure(link.LastFailure());
  if (!why.empty()) Put(err, why + "\n");
  return common::ERR_COM;
}

// The parameter file of a run with a port and no file: the settings file's
// line 2, else the default; the settings' interrupt unless /q:x was given.
std::string SettingsFile(common::CmdLineOpts& opts) {
  common::TablesCfg cfg("baza\\Tables.cfg");
  if (!cfg.Load()) return stnprog::kDefaultParamFile;
  const int irq = common::CfgIrqChoice(cfg);
  if (opts.Irq == 255 && irq >= 0) opts.Irq = static_cast<uint8_t>(irq);
  const std::string name = Trimmed(cfg.Line(2));
  return name.empty() ? stnprog::kDefaultParamFile : name;
}

int ReadFile(std::FILE* err, const std::string& name, Side& side, const StationEnv* exchange) {
  const FileOutcome r = ReadParamSide(name, side, exchange);
  if (r.Code == 0) return 0;
  return Fail(err, "ReadFilParam", r.Code, common::Format("%s, строка %i"_cp, name.c_str(), r.LineNo));
}

std::string Describe(const StationEnv& e) {
  return common::Format("%i СЛ, %i АЛ, %s, версия %s"_cp, e.Trunks, e.Extensions,
                        e.Intercom ? "с домофоном"_cp : "без домофона"_cp, e.Version.c_str());
}

// A short header (10.x) is what every exchange of version 10 is saved with.
bool SameVersion(const StationEnv& header, const StationEnv& exchange) {
  return header.Version == exchange.Version ||
         (header.Version == kShortHeaderVersion && static_cast<int>(stnprog::VersionValue(exchange.Version)) == 10);
}

void Notes(std::FILE* err, const Side& file, const Side* exchange) {
  for (const std::string& title : file.Missing)
    Put(err, common::Format("Stndiff: в файле %s нет таблицы \"%s\": она сравнивается со значениями по умолчанию\n"_cp,
                            file.Name.c_str(), title.c_str()));
  for (int r = 0; r < stnprog::VrTbl::kRows; ++r)
    if (!file.T->vr.FitsSlot(r))
      Put(err, common::Format("Stndiff: в файле %s %s; значение сравнивается как есть\n"_cp, file.Name.c_str(),
                              file.T->vr.BeyondSlotReason(r).c_str()));
  if (!exchange) return;
  const StationEnv &h = file.FileHeader, &x = exchange->Env;
  if (h.Trunks != x.Trunks || h.Extensions != x.Extensions || h.Intercom != x.Intercom || !SameVersion(h, x))
    Put(err, common::Format("Stndiff: файл %s записан для станции: %s; станция: %s. Файл сравнивается для станции\n"_cp,
                            file.Name.c_str(), Describe(h).c_str(), Describe(x).c_str()));
}

// The exchange's side: identified, checked, every table read.
int ReadExchange(std::FILE* err, link::StationLink& link, int portIndex, Side& side) {
  if (link.Identify() < 0) return LineFailure(err, "Identify", ": статус"_cp, link);
  const int verMajor = static_cast<int>(stnprog::VersionValue(link.Version));
  if (const char* refusal = stnprog::StationRefusal(link.Model, verMajor, link.Trunks, link.Extensions))
    return Fail(err, "", common::ERR_END, refusal);
  const int failed = ReadExchangeSide(link, side);
  if (failed >= 0) return LineFailure(err, stnprog::kTableList[failed].Texts.ReadPlace, "", link);
  side.Name = common::Format("COM%i", portIndex + 1);
  return 0;
}

int Finish(const Options& o, const Differences& diffs, std::FILE* out) {
  if (!o.Quiet) std::fputs(Render(diffs, o.Format).c_str(), out);
  std::fflush(out);
  return diffs.empty() ? kSame : kDifferent;
}

}  // namespace

int RunStndiff(int argc, const char* const* argv, std::FILE* out, std::FILE* err, const std::string& unkept) {
  if (!unkept.empty()) {
    std::fputs(
        ("Stndiff: " + unkept + text::ToTerminal(std::string(": ") + common::UnkeptArgumentReason()) + "\n").c_str(),
        err);
    return common::ERR_CMDLINE;
  }
  Options o;
  link::StationLink link(o.Opts.PortIndex, o.Opts.Retries, o.Opts.Irq, o.Opts.Speed);
  const bool parsed = ParseOptions(argc, argv, o);
  if (o.Help) {
    Put(out, UsageText());
    return 0;
  }
  if (!parsed) {
    Put(err, UsageText());
    return common::ERR_CMDLINE;
  }
  Side a, b;
  if (!o.WithPort()) {
    int code = ReadFile(err, o.Files[0], a, nullptr);
    if (code == 0) code = ReadFile(err, o.Files[1], b, nullptr);
    if (code != 0) return code;
    if (!o.Quiet) {
      Notes(err, a, nullptr);
      Notes(err, b, nullptr);
    }
    return Finish(o, Compare(a, b, true), out);
  }
  const std::string file = o.Files.empty() ? SettingsFile(o.Opts) : o.Files[0];
  int code = ReadExchange(err, link, o.Opts.PortIndex, a);
  if (code == 0) code = ReadFile(err, file, b, &a.Env);
  if (code != 0) return code;
  TakeExchangeSteps(b, a);
  if (!o.Quiet) Notes(err, b, &a);
  return Finish(o, Compare(a, b, false), out);
}

}  // namespace kvt::stndiff

#include "stndiff/run.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "common/arg_checks.h"
#include "common/err_report.h"
#include "common/format.h"
#include "common/tables_cfg.h"
#include "common/user_notes.h"
#include "link/failure.h"
#include "link/station_link.h"
#include "stndiff/compare.h"
#include "stndiff/labels.h"
#include "stndiff/options.h"
#include "stndiff/side.h"
#include "tables/param_file.h"
#include "tables/station_transfer.h"
#include "tables/table_list.h"
#include "text/cp866.h"
#include "text/terminal_charset.h"

namespace kvt::stndiff {

namespace {

using stnprog::StationEnv;

// A line for a person (a message, the usage), in the terminal's charset.
void Put(std::FILE* f, const std::string& cp866) { std::fputs(text::ToTerminal(cp866).c_str(), f); }

// The differences as rendered: the text form is for a person and follows
// the terminal's charset; CSV and JSON stay UTF-8 for the tools that read them.
std::string Shown(const Differences& diffs, OutputFormat format) {
  const std::string utf8 = Render(diffs, format);
  return format == OutputFormat::Text ? text::Utf8ToTerminal(utf8) : utf8;
}

// A failure as the programming program words it: place, " -- ", the code's
// text, the detail.
int Fail(std::FILE* err, const char* place, int code, const std::string& detail) {
  // The code is returned unchanged, so a caller can report and leave in one statement.
  common::ErrReport report(false);
  report.SetDefs(common::ProgErrTable());
  report.SetErr(place, static_cast<int16_t>(code), detail.c_str());
  report.ComposeMsg();
  Put(err, std::string(report.Msg) + "\n");
  return code;
}

// An exchange the tables do not serve: "Stndiff: Конец работы - ..." (the
// whole reason; the message line of a place would cut it).
int Refused(std::FILE* err, const char* refusal) {
  Put(err, std::string("Stndiff: Конец работы "_cp) + refusal + "\n");
  return common::ERR_END;
}

int LineFailure(std::FILE* err, const char* place, const std::string& detail, const link::StationLink& link) {
  Fail(err, place, common::ERR_COM, detail);
  // The link's own explanation, when there is one, follows on a second line.
  const std::string why = link::DescribeFailure(link.LastFailure());
  if (!why.empty()) Put(err, why + "\n");
  return common::ERR_COM;
}

// The parameter file of a run with a port and no file: the settings file's
// line 2, else the default; the settings' interrupt unless /q:x was given.
std::string SettingsFile(common::CmdLineOpts& opts) {
  common::TablesCfg cfg("baza\\Tables.cfg");
  // Without a readable settings file the interrupt stays as it was, too.
  if (!cfg.Load()) return stnprog::kDefaultParamFile;
  const int irq = common::CfgIrqChoice(cfg);
  // 255 marks an interrupt not given on the command line; a negative irq means the settings offer
  // no choice. Note that this changes the caller's options.
  if (opts.Irq == 255 && irq >= 0) opts.Irq = static_cast<uint8_t>(irq);
  const std::string name = Trimmed(cfg.Line(2));
  return name.empty() ? stnprog::kDefaultParamFile : name;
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

// A file written for another exchange than the one it is compared with.
void TellOtherExchange(std::FILE* err, const Side& file, const StationEnv& x) {
  const StationEnv& h = file.FileHeader;
  if (h.Trunks != x.Trunks || h.Extensions != x.Extensions || h.Intercom != x.Intercom || !SameVersion(h, x))
    Put(err, common::Format("Stndiff: файл %s записан для станции: %s; станция: %s. Файл сравнивается для станции\n"_cp,
                            file.Name.c_str(), Describe(h).c_str(), Describe(x).c_str()));
}

int FileFailure(std::FILE* err, const std::string& name, const FileOutcome& r) {
  Fail(err, "ReadFilParam", r.Code, common::Format("%s, строка %i"_cp, name.c_str(), r.LineNo));
  if (!r.Reason.empty()) Put(err, common::Format("Stndiff: %s: %s\n"_cp, name.c_str(), r.Reason.c_str()));
  return r.Code;
}

// A file is read for an exchange: a file of another size fails where its
// lines stop fitting the exchange, so the sizes are told with the failure.
int ReadFile(std::FILE* err, const std::string& name, Side& side, const Side* exchange) {
  const FileOutcome r = ReadParamSide(name, side, exchange ? &exchange->Env : nullptr);
  if (r.Code == 0) return 0;
  FileFailure(err, name, r);
  if (exchange && side.HeaderRead) TellOtherExchange(err, side, exchange->Env);
  return r.Code;
}

// Every file is looked at before the exchange is: one that cannot be read
// ends the run at once, and nothing waits on a FIFO or a device.
int CheckFiles(std::FILE* err, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const FileOutcome r = CheckParamFile(name);
    if (r.Code != 0) return FileFailure(err, name, r);
  }
  return 0;
}

void Notes(std::FILE* err, const Side& file, const Side* exchange) {
  for (const std::string& title : file.Missing)
    Put(err, common::Format("Stndiff: в файле %s нет таблицы \"%s\": она сравнивается со значениями по умолчанию\n"_cp,
                            file.Name.c_str(), title.c_str()));
  for (const Side::Short& s : file.Cut)
    Put(err, common::Format("Stndiff: в файле %s таблица \"%s\" обрывается: %i строк из %i; остальное сравнивается "
                            "со значениями по умолчанию\n"_cp,
                            file.Name.c_str(), s.Title.c_str(), s.Lines, s.Wanted));
  for (int r = 0; r < stnprog::VrTbl::kRows; ++r)
    if (!file.T->vr.FitsSlot(r))
      Put(err, common::Format("Stndiff: в файле %s %s; значение сравнивается как есть\n"_cp, file.Name.c_str(),
                              file.T->vr.BeyondSlotReason(r).c_str()));
  if (exchange) TellOtherExchange(err, file, exchange->Env);
}

// The exchange's side: identified, checked, every table read.
int ReadExchange(std::FILE* err, link::StationLink& link, int portIndex, Side& side) {
  if (link.Identify() < 0) return LineFailure(err, "Identify", ": статус"_cp, link);
  const int verMajor = static_cast<int>(stnprog::VersionValue(link.Version));
  if (const char* refusal = stnprog::StationRefusal(link.Model, verMajor, link.Trunks, link.Extensions))
    return Refused(err, refusal);
  const int failed = ReadExchangeSide(link, side);
  if (failed >= 0) return LineFailure(err, stnprog::kTableList[failed].Texts.Name, "", link);
  side.Name = common::Format("COM%i", portIndex + 1);
  return 0;
}

int Finish(const Options& o, const Differences& diffs, std::FILE* out, std::FILE* err) {
  if (!o.Quiet) std::fputs(Shown(diffs, o.Format).c_str(), out);
  if (std::fflush(out) != 0 || std::ferror(out)) {
    const int why = errno;
    Fail(err, "Stndiff", common::ERR_FILE_WRITE, "стандартный вывод"_cp);
    Put(err, "Stndiff: "_cp + text::FromUtf8(std::strerror(why)) + "\n");
    return common::ERR_FILE_WRITE;
  }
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
  common::SetUserNotes("Stndiff", nullptr);
  Options o;
  link::StationLink link(o.Opts.PortIndex, o.Opts.Retries, o.Opts.Irq, o.Opts.Speed);
  const bool parsed = ParseOptions(argc, argv, o);
  if (o.Help) {
    Put(out, UsageText());
    return 0;
  }
  if (!parsed) {
    if (!o.Wrong.empty()) Put(err, "Stndiff: "_cp + o.Wrong + "\n");
    Put(err, UsageText());
    return common::ERR_CMDLINE;
  }
  common::SetUserNotesQuiet(o.Quiet);  // the notes of the exchange read too
  Side a, b;
  if (!o.WithPort()) {
    int code = CheckFiles(err, o.Files);
    if (code == 0) code = ReadFile(err, o.Files[0], a, nullptr);
    if (code == 0) code = ReadFile(err, o.Files[1], b, nullptr);
    if (code != 0) return code;
    if (!o.Quiet) {
      Notes(err, a, nullptr);
      Notes(err, b, nullptr);
    }
    return Finish(o, Compare(a, b, true), out, err);
  }
  const std::string file = o.Files.empty() ? SettingsFile(o.Opts) : o.Files[0];
  int code = CheckFiles(err, {file});
  if (code == 0) code = ReadExchange(err, link, o.Opts.PortIndex, a);
  if (code == 0) code = ReadFile(err, file, b, &a);
  if (code != 0) return code;
  TakeExchangeSteps(b, a);
  if (!o.Quiet) Notes(err, b, &a);
  return Finish(o, Compare(a, b, false), out, err);
}

}  // namespace kvt::stndiff

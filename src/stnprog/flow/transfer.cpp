// LoadStation and UnloadStation: every table read from or written to the
// exchange, under the progress window in dialog mode or with console lines
// in batch mode.
#include "clock/clock.h"
#include "common/console.h"
#include "dialogs/dialogs.h"
#include "stnprog/flow/backup.h"
#include "stnprog/flow/file_check.h"
#include "stnprog/flow/stnprog.h"
#include "stnprog/flow/zag_tbl.h"
#include "tables/cut_numbers.h"
#include "tables/param_file.h"
#include "tables/station_transfer.h"
#include "tables/table_list.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

void OpenProgress(Stnprog& p, ZagTbl& progress, const char* consoleLine) {
  if (!p.Dialog()) {
    common::ConsoleWrite(consoleLine);
    common::ConsoleFlush();
  } else if (!progress.Init()) {
    p.Err.SetErr("ZagTbl::Init", common::ERR_CXL, "");
  }
}

void TableLine(const Stnprog& p, int table) {
  if (p.Dialog()) return;
  common::ConsoleWrite(kTableList[table].Texts.ConsoleLine);
  common::ConsoleFlush();
}

// The programming's progress: the window's rows, and the run report hears of
// each record sent and taken and of each failed request.
class Programming final : public Progress {
 public:
  Programming(ZagTbl& window, RunReport& report) : window_(window), report_(report) {}
  void Counter(int number, bool failed) override { window_.Counter(number, failed); }
  void EndMark(bool failed) override { window_.EndMark(failed); }
  void RequestFailed(int code, const std::string& why) override { report_.RequestFailed(code, why); }
  void RecordWritten(RecordWrite w) override {
    w == RecordWrite::Sending ? report_.RecordSent() : report_.RecordTaken();
  }

 private:
  ZagTbl& window_;
  RunReport& report_;
};

// One pass over the tables; in batch mode it stops after the first
// table that failed.
bool PutAll(Stnprog& p, ZagTbl& window) {
  p.Report.BeginProgramming();
  Programming progress(window, p.Report);
  return WriteStationTables(
      p.Link, p.T, p.Env(), progress, !p.Dialog(),
      [&p](int table) {
        p.Report.TableBegun(table);
        TableLine(p, table);
      },
      [&p](int table, bool ok) { p.Report.TableWritten(table, ok); });
}

// Timer values the exchange's steps cannot hold: nothing was written and a
// repeat would change nothing, so the programming is refused with the timer
// and the reason (code 2, reported at once); the run goes on to its file.
bool RefuseUnfitTimers(Stnprog& p) {
  const int row = p.T.vr.RowBeyondSlot();
  if (row < 0) return false;
  p.Err.ResetPlace();
  p.Err.ClearMsg();
  p.Err.SetErr("", common::ERR_END, ("- "_cp + p.T.vr.BeyondSlotReason(row)).c_str());
  p.Err.ReportErr();
  return true;
}

}  // namespace

bool LoadStation(Stnprog& p) {
  ZagTbl progress("Загрузка таблиц"_cp, p.Colors.BoxBlueRed);
  OpenProgress(p, progress, " Чтение из станции таблиц:\n"_cp);
  const int failed = ReadStationTables(p.Link, p.T, p.Env(), progress, [&p](int table) { TableLine(p, table); });
  if (failed >= 0) {
    progress.Close();
    p.Err.SetErr(kTableList[failed].Texts.ReadPlace, common::ERR_COM, "");
    return false;
  }
  progress.Close();
  p.AsRead = RenderParamFile(p.T, p.Env());
  p.Report.ReadFromExchange();
  return true;
}

bool UnloadStation(Stnprog& p) {
  if (!FileFitForExchange(p)) return false;
  // Programmed all the same: the user learns what the exchange will hold.
  for (const CutNumber& cut : CutNumbers(p.T, p.Env())) p.Report.Tell(CutNumberNote(cut));
  // The backup only helps: without it the exchange is programmed all the same.
  if (!p.AsRead.empty()) SaveBackup(p, clock::LocalSeconds());
  ZagTbl progress("Выгрузка таблиц"_cp, p.Colors.BoxBlueRed);
  OpenProgress(p, progress, " Запись в станцию таблиц:\n"_cp);
  for (;;) {
    const bool ok = PutAll(p, progress);
    p.Report.EndProgramming();
    if (ok) break;
    if (RefuseUnfitTimers(p)) break;
    if (!p.Dialog()) {
      p.Err.SetCode(common::ERR_COM);
      p.Err.ReportErr();
      p.Link.ForgetFailure();  // each failed request was told with its reason
      break;
    }
    const char* const buttons[] = {" Повторить вывод "_cp, " Закончить работу "_cp};
    const int choice = dialogs::AskChoice("При выводе обнаружены ошибки:"_cp, buttons, 2, p.Colors.MenuBlue);
    if (choice == -1) {
      progress.Close();
      p.Err.SetErr("UnloadStation", common::ERR_CXL, "");
      return false;
    }
    if (choice != 1) break;
    progress.Rewind();
  }
  progress.Close();
  return true;
}

}  // namespace kvt::stnprog

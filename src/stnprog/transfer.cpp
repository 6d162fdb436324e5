// LoadStation and UnloadStation: every table read from or written to the
// exchange, under the progress window in dialog mode or with console lines
// in batch mode.
#include "clock/clock.h"
#include "common/console.h"
#include "dialogs/dialogs.h"
#include "stnprog/backup.h"
#include "stnprog/param_file.h"
#include "stnprog/station_read.h"
#include "stnprog/stnprog.h"
#include "stnprog/zag_tbl.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

// Indexed by table number, so the order must match the cases of PutTable.
const char* const kTableLines[6] = {"  - временных параметров\n"_cp, "  - переадресации\n"_cp,
                                    "  - параметров СЛ\n"_cp,        "  - наведения\n"_cp,
                                    "  - параметров АЛ\n"_cp,        "  - внешних номеров\n"_cp};

// Batch mode prints the heading and flushes it at once, so that it shows before the transfer
// begins; dialog mode opens the window, and a failure to open it is recorded as ERR_CXL.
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
  common::ConsoleWrite(kTableLines[table]);
  common::ConsoleFlush();
}

// Maps the table number to its object; only some tables need the station environment for writing.
// Any number outside 0-4 falls to the external numbers, so callers must stay below kTableCount.
void PutTable(Stnprog& p, int table, ZagTbl& progress, bool& failed) {
  const StationEnv env = p.Env();
  Tables& t = p.T;
  switch (table) {
    case 0: t.vr.PutStation(p.Link, progress, failed); break;
    case 1: t.pra.PutStation(p.Link, env, progress, failed); break;
    case 2: t.sl.PutStation(p.Link, env, progress, failed); break;
    case 3: t.nav.PutStation(p.Link, progress, failed); break;
    case 4: t.al.PutStation(p.Link, env, progress, failed); break;
    default: t.vn.PutStation(p.Link, progress, failed); break;
  }
}

// One pass over the six tables; in batch mode it stops after the first
// table that failed.
bool PutAll(Stnprog& p, ZagTbl& progress) {
  bool failed = false;
  p.Report.BeginProgramming();
  for (int table = 0; table < kTableCount; ++table) {
    TableLine(p, table);
    // A fresh flag for each table: VnTbl::PutStation sets it on failure but does not clear it, so
    // one shared flag would mark later tables as failed in the report.
    bool tableFailed = false;
    PutTable(p, table, progress, tableFailed);
    p.Report.TableWritten(table, !tableFailed);
    failed |= tableFailed;
    // Dialog mode goes on to the remaining tables, so one pass shows every table that fails before
    // the user is asked about a retry.
    if (failed && !p.Dialog()) break;
  }
  return !failed;
}

}  // namespace

void LoadStation(Stnprog& p) {
  ZagTbl progress("Загрузка таблиц"_cp, p.Colors.BoxBlueRed);
  OpenProgress(p, progress, " Чтение из станции таблиц:\n"_cp);
  // A negative result means that all was read; otherwise it is the place of the failure, which
  // ReadPlace turns into the error detail.
  const int failed = ReadStationTables(p.Link, p.T, p.Env(), progress, [&p](int table) { TableLine(p, table); });
  if (failed >= 0) {
    progress.Close();
    p.Err.SetErr(ReadPlace(failed), common::ERR_COM, "");
    ExitStnprog();
  }
  progress.Close();
  // Keeps the tables as text in the state just read, before any edit. UnloadStation takes a
  // non-empty AsRead as the sign that a backup is due.
  p.AsRead = RenderParamFile(p.T, p.Env());
  p.Report.ReadFromExchange();
}

void UnloadStation(Stnprog& p) {
  // Runs before anything is sent, so a failed backup leaves the exchange untouched. When nothing
  // was read there is no earlier state to save.
  if (!p.AsRead.empty() && !SaveBackup(p, clock::LocalSeconds())) return;
  ZagTbl progress("Выгрузка таблиц"_cp, p.Colors.BoxBlueRed);
  OpenProgress(p, progress, " Запись в станцию таблиц:\n"_cp);
  // The hook outlives this statement and captures p by reference, so it is cleared both before the
  // exit on cancel and after the loop.
  SetRequestFailedHook([&p](int code, const std::string& why) { p.Report.RequestFailed(code, why); });
  for (;;) {
    const bool ok = PutAll(p, progress);
    p.Report.EndProgramming();
    if (ok) break;
    if (!p.Dialog()) {
      p.Err.SetCode(common::ERR_COM);
      p.Err.ReportErr();
      break;
    }
    const char* const buttons[] = {" Повторить вывод "_cp, " Закончить работу "_cp};
    const int choice = dialogs::AskChoice("При выводе обнаружены ошибки:"_cp, buttons, 2, p.Colors.MenuBlue);
    if (choice == -1) {
      SetRequestFailedHook(nullptr);
      progress.Close();
      p.Err.SetErr("UnloadStation", common::ERR_CXL, "");
      ExitStnprog();
    }
    // Choice 1 starts a whole new pass, in which PutAll sends the tables already taken again as
    // well; any other choice ends the loop without a retry.
    if (choice != 1) break;
    progress.Rewind();
  }
  SetRequestFailedHook(nullptr);
  progress.Close();
}

}  // namespace kvt::stnprog

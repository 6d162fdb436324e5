// What a run of the programming program did, told on standard error beside
// the messages on standard output (which stay as they are): the exchange
// identified, the tables read and from where, which tables the exchange took
// and which not (and why each refused record was refused), the sections a
// parameter file lacked, the files saved. While the screen is up the lines
// are kept and written once it has ended. A run ended by a terminating
// signal while it programs the exchange still tells which tables were
// written.
#pragma once

#include <string>
#include <vector>

#include "tables/station_env.h"
#include "tables/table_list.h"

namespace kvt::stnprog {

class RunReport {
 public:
  // One line "Stnprog: " + text (CP866) for the user (held while the screen
  // is up, written after the exit message).
  void Tell(const std::string& cp866);
  // The same for what the run did, which an error box does not show.
  void Done(const std::string& cp866);
  void Identified(const StationEnv& env);
  void ReadFromExchange();
  // lacking: the tables (by number) no section of the file held; they keep
  // what they held before (their defaults).
  void ReadFromFile(const std::string& name, const std::vector<int>& lacking);
  // Programming: Begin, then each table's end (ok or not), then End; a
  // table never reached counts as not written.
  void BeginProgramming();
  void TableBegun(int table);
  // A record of the table begun: sent, or taken by the exchange.
  void RecordSent();
  void RecordTaken();
  void TableWritten(int table, bool ok);
  // A request of the programming that failed (code as sent), with why.
  void RequestFailed(int code, const std::string& why);
  void EndProgramming();
  void Saved(const std::string& name);
  void BackupSaved(const std::string& name);

  // Catches the terminating signals (before the port takes them, so that the
  // port's restore chains to this): while the exchange is programmed, a
  // signal writes the programming line as it stands.
  static void InstallSignalLine();

 private:
  std::string ProgrammingLine(bool ended) const;
  void PublishSignalLine() const;

  int state_[kTableCount] = {};  // 0 not reached, 1 written, 2 failed
  int current_ = -1;             // the table being written
  int sent_ = 0, taken_ = 0;     // its records sent and taken so far
};

}  // namespace kvt::stnprog

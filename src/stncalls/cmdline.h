// The command line of stncalls: a command, long options and files.
#pragma once

#include <string>
#include <vector>

#include "stncalls/call_query.h"

namespace kvt::stncalls {

enum class Command { Import, Report, Chart, List, Prune, Exchanges, Help, Usage };  // Usage: /?, as the other programs
enum class ReportFormat { Table, Csv, Json };

struct Options {
  Command Cmd = Command::Help;
  std::string Db;        // as given, or the default
  bool DbGiven = false;  // by --db, not KVT_CALLS_DB
  std::string Exchange;  // "" = kDefaultExchange (import) or every exchange (report)
  std::string From, To;  // "YYYY-MM-DD", "" = open
  GroupBy By = GroupBy::Extension;
  bool ByGiven = false;
  ReportFormat Format = ReportFormat::Table;
  std::string Out;
  std::vector<std::string> Files;
  // The filter beyond exchange and days, the top list, and the outputs'
  // costs and csv form.
  CallFilter Filter;
  SortBy Sort = SortBy::Group;
  int Top = 0;
  std::string Tariffs;  // the tariff file, "" = none
  char Sep = ',';       // ';' also writes decimal commas
  std::string Before;   // prune: "YYYY-MM-DD"
};

// The exchange of an import without --exchange: a store that serves one
// exchange names it so, wherever its files lie.
inline constexpr char kDefaultExchange[] = "exchange1";

// The query the options ask for (the filter with exchange and days).
CallQuery QueryOf(const Options& opts);

// The store used when --db is not given: KVT_CALLS_DB, else the SQLite file
// beside the call database.
std::string DefaultDb();

// Parses argv[1..]; false with a reason (UTF-8) for a usage error. --help
// gives Command::Help, /? Command::Usage.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& reason);

// The name of a grouping as --by takes it.
const char* GroupName(GroupBy by);

// True for a real calendar date written "YYYY-MM-DD".
bool IsIsoDate(const std::string& text);

// A date as the user writes it, "YYYY-MM-DD" or "DD-MM-YYYY", as
// "YYYY-MM-DD"; false when it is neither or not a real day.
bool ParseDate(const std::string& text, std::string& iso);

// The usage text (CP866).
extern const char* const kUsage;

}  // namespace kvt::stncalls

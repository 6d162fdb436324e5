/*
 * Turns the argument list into Options. ParseOptions walks the arguments once, sends each option
 * with its value to SetOption, takes the first other argument as the command and the rest as
 * files, and lets CheckCommand judge the combination at the end. That is why options may stand
 * before or after the command. Problems come back as a reason text and false.
 */
#include "stncalls/cmdline.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace kvt::stncalls {

const char kUsage[] =
    "usage: stncalls import [--db URL] [--exchange NAME] FILE...\n"
    "       stncalls report [--db URL] [--exchange NAME] [--from DATE] [--to DATE]\n"
    "                       [--by extension|trunk|number|day|hour] [--format table|csv|json]\n"
    "       stncalls chart  [--db URL] [--exchange NAME] [--from DATE] [--to DATE] --by day|hour --out FILE.svg\n"
    "Keeps the call records of stnserv's outputs (the database of /b:1, the listing of /b:2,\n"
    "the import text of /b:3) in SQL, each call once, and reports on them.\n"
    "  --db URL         sqlite:PATH (default sqlite:baza/calls.sqlite, or KVT_CALLS_DB)\n"
    "                   or postgresql://user@host/db?sslmode=require\n"
    "  --exchange NAME  the exchange the files belong to (default: each file's path)\n"
    "  --from, --to     first and last day, YYYY-MM-DD\n"
    "  --by             grouping of the report (default extension) or the chart (day or hour)\n"
    "  --format         table (default), csv or json\n"
    "  --out FILE       the chart's SVG file\n"
    "  --help           this text\n"
    "Exit status: 0 done, 1 an input or store problem (the reason on standard error), 2 usage.\n";

namespace {

// Indexed by the value of GroupBy, so the order must follow that enum; a new grouping needs its
// name at the same place.
constexpr const char* kGroupNames[] = {"extension", "trunk", "number", "day", "hour"};
// In the order of ReportFormat, for the same reason.
constexpr const char* kFormatNames[] = {"table", "csv", "json"};

// The position of the matching name becomes the enum value. out keeps its value when nothing
// matches.
template <typename E, std::size_t N>
bool Pick(const std::string& text, const char* const (&names)[N], E& out) {
  for (std::size_t i = 0; i < N; ++i)
    if (text == names[i]) {
      out = static_cast<E>(i);
      return true;
    }
  return false;
}

// Also serves as the list of known options: a name missing here is reported as unknown before
// SetOption sees it.
bool TakesValue(const std::string& name) {
  for (const char* n : {"--db", "--exchange", "--from", "--to", "--by", "--format", "--out"})
    if (name == n) return true;
  return false;
}

bool SetOption(const std::string& name, const std::string& value, Options& o, std::string& reason) {
  if (name == "--db") o.Db = value;
  if (name == "--exchange") o.Exchange = value;
  if (name == "--out") o.Out = value;
  if (name == "--from" || name == "--to") {
    if (!IsIsoDate(value)) {
      reason = name + " " + value + ": a date is written YYYY-MM-DD";
      return false;
    }
    (name == "--from" ? o.From : o.To) = value;
  }
  if (name == "--by") {
    if (!Pick(value, kGroupNames, o.By)) {
      reason = "--by " + value + ": extension, trunk, number, day or hour";
      return false;
    }
    // By has a default, so this flag is what tells a chosen grouping from none; chart insists on a
    // choice.
    o.ByGiven = true;
  }
  if (name == "--format" && !Pick(value, kFormatNames, o.Format)) {
    reason = "--format " + value + ": table, csv or json";
    return false;
  }
  return true;
}

// The result is read off reason, so it must be empty on entry. When several checks fail, the last
// one's text is reported.
bool CheckCommand(Options& o, std::string& reason) {
  if (o.Cmd == Command::Import && o.Files.empty()) reason = "import: name at least one file";
  if (o.Cmd != Command::Import && !o.Files.empty()) reason = "unexpected argument " + o.Files.front();
  if (o.Cmd == Command::Chart) {
    if (!o.ByGiven || (o.By != GroupBy::Day && o.By != GroupBy::Hour)) reason = "chart: --by day or --by hour";
    if (o.Out.empty()) reason = "chart: --out FILE.svg";
  }
  // Both are valid ISO dates by now, so comparing them as text orders them by time. Equal dates
  // are allowed and mean a single day.
  if (!o.From.empty() && !o.To.empty() && o.From > o.To) reason = "--from " + o.From + " is after --to " + o.To;
  return reason.empty();
}

}  // namespace

std::string DefaultDb() {
  const char* given = std::getenv("KVT_CALLS_DB");
  // A variable set to empty text counts as not set.
  return given && *given ? given : "sqlite:baza/calls.sqlite";
}

const char* GroupName(GroupBy by) { return kGroupNames[static_cast<int>(by)]; }

bool IsIsoDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  // atoi stops at the hyphen, so each call reads just its own part.
  const int year = std::atoi(text.c_str()), month = std::atoi(text.c_str() + 5), day = std::atoi(text.c_str() + 8);
  // February has 29 here; the leap year test at the end refuses the 29th in other years, such as
  // 1900, and allows it in 2000.
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month != 2 || day < 29 || leap;
}

bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& reason) {
  // Parsed into a local, so out is untouched when an error is returned.
  Options o;
  o.Db = DefaultDb();
  bool commandSeen = false, optionsEnd = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    if (!optionsEnd && (a == "--help" || a == "-h")) {
      // Fresh Options carry Command::Help, and whatever was parsed before is dropped. An error in
      // an earlier argument is still reported first.
      out = Options{};
      return true;
    }
    // After "--" everything is a command or file name, even with a leading hyphen.
    if (!optionsEnd && a == "--") {
      optionsEnd = true;
      continue;
    }
    // A lone "-" is too short to be an option and is taken as a plain argument.
    if (!optionsEnd && a.size() > 1 && a[0] == '-') {
      std::string value;
      const std::size_t eq = a.find('=');
      const bool inlineValue = eq != std::string::npos;
      if (inlineValue) {
        value = a.substr(eq + 1);
        a.resize(eq);
      }
      if (!TakesValue(a)) {
        reason = "unknown option " + a;
        return false;
      }
      if (!inlineValue) {
        if (i + 1 >= args.size()) {
          reason = a + " needs a value";
          return false;
        }
        // The next argument is taken whatever it looks like, even one that begins with a hyphen.
        value = args[++i];
      }
      if (!SetOption(a, value, o, reason)) return false;
      continue;
    }
    if (!commandSeen) {
      commandSeen = true;
      if (a == "import")
        o.Cmd = Command::Import;
      else if (a == "report")
        o.Cmd = Command::Report;
      else if (a == "chart")
        o.Cmd = Command::Chart;
      else {
        reason = "unknown command " + a + ": import, report or chart";
        return false;
      }
      continue;
    }
    o.Files.push_back(a);
  }
  if (!commandSeen) {
    reason = "name a command: import, report or chart";
    return false;
  }
  if (!CheckCommand(o, reason)) return false;
  out = std::move(o);
  return true;
}

}  // namespace kvt::stncalls

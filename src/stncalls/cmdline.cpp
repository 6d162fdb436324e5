#include "stncalls/cmdline.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "stncalls/tariffs.h"

namespace kvt::stncalls {

const char kUsage[] =
    "usage: stncalls import [--db URL] [--exchange NAME] FILE...\n"
    "       stncalls report [--db URL] [FILTER...] [--by GROUP] [--sort calls|minutes|cost] [--top N]\n"
    "                       [--tariffs FILE] [--format table|csv|json] [--sep ';']\n"
    "       stncalls chart  [--db URL] [FILTER...] --by day|hour --out FILE.svg\n"
    "       stncalls list   [--db URL] [FILTER...] [--tariffs FILE] [--format table|csv|json] [--sep ';']\n"
    "       stncalls prune  [--db URL] [--exchange NAME] --before DATE\n"
    "       stncalls serve  [--db URL] [--listen ADDR:PORT] [--auth FILE]  (the web report: serve --help)\n"
    "Keeps the call records of stnserv's outputs (the database of /b:1, the listing of /b:2,\n"
    "the import text of /b:3) in SQL, each call once, and reports on them.\n"
    "  --db URL         sqlite:PATH (default sqlite:baza/calls.sqlite, or KVT_CALLS_DB)\n"
    "                   or postgresql://user@host/db?sslmode=require\n"
    "  --exchange NAME  the exchange the files belong to (default: each file's path)\n"
    "  --from, --to     first and last day, YYYY-MM-DD or DD-MM-YYYY\n"
    "  FILTER           --exchange NAME, --from DATE, --to DATE, --extension N[,N...], --trunk N,\n"
    "                   --number PREFIX, --min-duration SECONDS, --hours HH-HH, --direction in|out\n"
    "  --by             grouping of the report (default extension): extension, trunk, number, day, hour,\n"
    "                   month, week, exchange or program; of the chart: day or hour\n"
    "  --sort, --top    the largest groups first by calls, minutes or cost; only the first N\n"
    "  --tariffs FILE   costs from the tariff file (default KVT_TARIFFS, or baza/tariffs.txt when it exists)\n"
    "  --format         table (default), csv or json\n"
    "  --sep ';'        csv with semicolons and decimal commas\n"
    "  --before DATE    prune: remove the calls before that day, for good\n"
    "  --out FILE       the chart's SVG file\n"
    "  --help           this text\n"
    "Exit status: 0 done, 1 an input or store problem (the reason on standard error), 2 usage.\n";

namespace {

constexpr const char* kGroupNames[] = {"extension", "trunk", "number",   "day",    "hour",
                                       "month",     "week",  "exchange", "program"};
constexpr const char* kFormatNames[] = {"table", "csv", "json"};
constexpr const char* kSortNames[] = {"group", "calls", "minutes", "cost"};
constexpr const char* kDirectionNames[] = {"any", "in", "out"};
constexpr const char* kCommandNames[] = {"import", "report", "chart", "list", "prune"};

// What an option's value may be, for its usage error.
std::string Expected(const std::string& name) {
  if (name == "--by") return "extension, trunk, number, day, hour, month, week, exchange or program";
  if (name == "--extension") return "extension numbers, N[,N...]";
  if (name == "--trunk") return "a trunk line number, or 307 for line 7 of station 3";
  if (name == "--number") return "the first digits of the dialled number";
  if (name == "--min-duration") return "seconds";
  if (name == "--hours") return "hours of the day HH-HH, 09-18 or 22-06";
  if (name == "--direction") return "in or out";
  if (name == "--sort") return "calls, minutes or cost";
  if (name == "--top") return "a number of groups from 1";
  if (name == "--sep") return "',' or ';'";
  return "a value";
}

template <typename E, std::size_t N>
bool Pick(const std::string& text, const char* const (&names)[N], E& out) {
  for (std::size_t i = 0; i < N; ++i)
    if (text == names[i]) {
      out = static_cast<E>(i);
      return true;
    }
  return false;
}

bool TakesValue(const std::string& name) {
  for (const char* n :
       {"--db", "--exchange", "--from", "--to", "--by", "--format", "--out", "--tariffs", "--direction", "--extension",
        "--trunk", "--number", "--min-duration", "--hours", "--sort", "--top", "--sep", "--before"})
    if (name == n) return true;
  return false;
}

bool Digits(const std::string& s, std::size_t most) {
  return !s.empty() && s.size() <= most && s.find_first_not_of("0123456789") == std::string::npos;
}

// --extension 25,31: extension numbers have at most three digits.
bool ParseExtensions(const std::string& value, std::vector<int>& out) {
  out.clear();
  for (std::size_t at = 0; at <= value.size();) {
    std::size_t comma = value.find(',', at);
    if (comma == std::string::npos) comma = value.size();
    const std::string one = value.substr(at, comma - at);
    if (!Digits(one, 3)) return false;
    out.push_back(std::atoi(one.c_str()));
    at = comma + 1;
  }
  return true;
}

// --hours 09-18: from 09:00 up to 18:00; 22-06 runs across midnight.
bool ParseHours(const std::string& value, CallFilter& f) {
  const std::size_t dash = value.find('-');
  if (dash == std::string::npos || !Digits(value.substr(0, dash), 2) || !Digits(value.substr(dash + 1), 2))
    return false;
  f.HourFrom = std::atoi(value.c_str());
  f.HourTo = std::atoi(value.c_str() + dash + 1);
  return f.HourFrom < 24 && f.HourTo <= 24 && f.HourFrom != f.HourTo;
}

// --trunk 7, or 307 for trunk 7 of the linked station 3.
bool ParseTrunk(const std::string& value, CallFilter& f) {
  if (!Digits(value, 3)) return false;
  f.Station = value.size() == 3 ? value.substr(0, 1) : "";
  f.Trunk = std::atoi(value.c_str() + (value.size() == 3 ? 1 : 0));
  return true;
}

// The values of the filter and the outputs beyond the first options.
bool SetQueryOption(const std::string& name, const std::string& value, Options& o, std::string& reason) {
  bool ok = true;
  if (name == "--extension") ok = ParseExtensions(value, o.Filter.Extensions);
  if (name == "--trunk") ok = ParseTrunk(value, o.Filter);
  if (name == "--number") {
    o.Filter.Number = value;
    ok = !value.empty() && value.size() <= 18 && value.find_first_not_of("0123456789;<=>?") == std::string::npos;
  }
  if (name == "--min-duration") {
    ok = Digits(value, 5);
    o.Filter.MinDuration = std::atoi(value.c_str());
  }
  if (name == "--hours") ok = ParseHours(value, o.Filter);
  if (name == "--direction") ok = Pick(value, kDirectionNames, o.Filter.Dir) && o.Filter.Dir != Direction::Any;
  if (name == "--sort") ok = Pick(value, kSortNames, o.Sort);
  if (name == "--top") {
    ok = Digits(value, 6) && std::atoi(value.c_str()) > 0;
    o.Top = std::atoi(value.c_str());
  }
  if (name == "--sep") {
    ok = value == "," || value == ";";
    o.Sep = value.empty() ? ',' : value[0];
  }
  if (name == "--tariffs") o.Tariffs = value;
  if (!ok) reason = name + " " + value + ": " + Expected(name);
  return ok;
}

bool SetOption(const std::string& name, const std::string& value, Options& o, std::string& reason) {
  if (name == "--db") o.Db = value;
  if (name == "--exchange") o.Exchange = value;
  if (name == "--out") o.Out = value;
  if (name == "--from" || name == "--to" || name == "--before") {
    std::string& into = name == "--from" ? o.From : name == "--to" ? o.To : o.Before;
    if (!ParseDate(value, into)) {
      reason = name + " " + value + ": a date is written YYYY-MM-DD or DD-MM-YYYY";
      return false;
    }
  }
  if (name == "--by") {
    if (!Pick(value, kGroupNames, o.By)) {
      reason = "--by " + value + ": " + Expected(name);
      return false;
    }
    o.ByGiven = true;
  }
  if (name == "--format" && !Pick(value, kFormatNames, o.Format)) {
    reason = "--format " + value + ": table, csv or json";
    return false;
  }
  return SetQueryOption(name, value, o, reason);
}

bool CheckCommand(Options& o, std::string& reason) {
  if (o.Cmd == Command::Prune && o.Before.empty()) reason = "prune: --before DATE";
  if (o.Cmd == Command::Import && o.Files.empty()) reason = "import: name at least one file";
  if (o.Cmd != Command::Import && !o.Files.empty()) reason = "unexpected argument " + o.Files.front();
  if (o.Cmd == Command::Chart) {
    if (!o.ByGiven || (o.By != GroupBy::Day && o.By != GroupBy::Hour)) reason = "chart: --by day or --by hour";
    if (o.Out.empty()) reason = "chart: --out FILE.svg";
  }
  if (!o.From.empty() && !o.To.empty() && o.From > o.To) reason = "--from " + o.From + " is after --to " + o.To;
  return reason.empty();
}

}  // namespace

std::string DefaultDb() {
  const char* given = std::getenv("KVT_CALLS_DB");
  return given && *given ? given : "sqlite:baza/calls.sqlite";
}

const char* GroupName(GroupBy by) { return kGroupNames[static_cast<int>(by)]; }

bool IsIsoDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  const int year = std::atoi(text.c_str()), month = std::atoi(text.c_str() + 5), day = std::atoi(text.c_str() + 8);
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month != 2 || day < 29 || leap;
}

bool ParseDate(const std::string& text, std::string& iso) {
  const bool userForm = text.size() == 10 && text[2] == '-' && text[5] == '-';
  iso = userForm ? text.substr(6, 4) + "-" + text.substr(3, 2) + "-" + text.substr(0, 2) : text;
  return IsIsoDate(iso);
}

CallQuery QueryOf(const Options& opts) {
  CallQuery q;
  q.Filter = opts.Filter;
  q.Filter.Exchange = opts.Exchange;
  q.Filter.From = opts.From;
  q.Filter.To = opts.To;
  q.By = opts.By;
  q.Sort = opts.Sort;
  q.Top = opts.Top;
  return q;
}

bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& reason) {
  Options o;
  o.Db = DefaultDb();
  o.Tariffs = DefaultTariffs();
  bool commandSeen = false, optionsEnd = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    if (!optionsEnd && (a == "--help" || a == "-h")) {
      out = Options{};
      return true;
    }
    if (!optionsEnd && a == "--") {
      optionsEnd = true;
      continue;
    }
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
        value = args[++i];
      }
      if (!SetOption(a, value, o, reason)) return false;
      continue;
    }
    if (!commandSeen) {
      commandSeen = true;
      if (!Pick(a, kCommandNames, o.Cmd)) {
        reason = "unknown command " + a + ": import, report, chart, list or prune";
        return false;
      }
      continue;
    }
    o.Files.push_back(a);
  }
  if (!commandSeen) {
    reason = "name a command: import, report, chart, list or prune";
    return false;
  }
  if (!CheckCommand(o, reason)) return false;
  out = std::move(o);
  return true;
}

}  // namespace kvt::stncalls

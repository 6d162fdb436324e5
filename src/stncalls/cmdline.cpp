/*
 * Turns the argument list into a checked Options and from that builds the query for the store.
 * ParseOptions walks the arguments once: the first plain word is the command, later ones are
 * files, and each option goes through SetOption and on to SetQueryOption, which check its value.
 * Whether an option suits the command is decided by CheckCommand after the walk, since options may
 * stand before the command. Parsing fills a local Options that is handed out only on success, so
 * the setters may leave half-checked values behind when they fail. Fixed texts are kept in CP866
 * and pass through Shown on their way into a reason.
 */
#include "stncalls/cmdline.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "stncalls/messages.h"
#include "stncalls/tariffs.h"
#include "text/cp866.h"

namespace kvt::stncalls {

// The _cp suffix on the last piece applies to the whole text, because adjacent literals are joined
// before the suffix is used.
const char* const kUsage =
    "Использование: stncalls import [--db ХРАНИЛИЩЕ] [--exchange СТАНЦИЯ] ФАЙЛ...\n"
    "               stncalls report [--db ХРАНИЛИЩЕ] [ОТБОР...] [--by ГРУППА] [--sort calls|minutes|cost]\n"
    "                               [--top N] [--tariffs ФАЙЛ] [--format table|csv|json] [--sep ';']\n"
    "               stncalls chart  [--db ХРАНИЛИЩЕ] [ОТБОР...] --by day|hour --out ФАЙЛ.svg\n"
    "               stncalls list   [--db ХРАНИЛИЩЕ] [ОТБОР...] [--tariffs ФАЙЛ] [--format table|csv|json]\n"
    "                               [--sep ';']\n"
    "               stncalls prune  [--db ХРАНИЛИЩЕ] [--exchange СТАНЦИЯ] --before ДАТА\n"
    "               stncalls exchanges [--db ХРАНИЛИЩЕ]\n"
    "               stncalls serve  [--db ХРАНИЛИЩЕ] [--listen АДРЕС:ПОРТ] [--auth ФАЙЛ]  (serve --help)\n"
    "Хранит звонки из выводов stnserv (база /b:1, распечатка /b:2, текст импорта /b:3)\n"
    "в SQL, каждый звонок один раз, и даёт отчёты по ним.\n"
    "  import             взять звонки файлов в хранилище\n"
    "  report             звонки, их длительность и стоимость по группам\n"
    "  chart              график звонков и минут в SVG по дням или часам суток\n"
    "  list               звонки по одному\n"
    "  prune              удалить звонки до дня --before навсегда\n"
    "  exchanges          станции хранилища: звонки, первый и последний, последний импорт\n"
    "  --db ХРАНИЛИЩЕ     sqlite:ПУТЬ (по умолчанию sqlite:baza/calls.sqlite или KVT_CALLS_DB)\n"
    "                     или postgresql://user@host/db?sslmode=require\n"
    "  --exchange СТАНЦИЯ станция, чьи это файлы (по умолчанию exchange1)\n"
    "  --from, --to       первый и последний день, ГГГГ-ММ-ДД или ДД-ММ-ГГГГ\n"
    "  ОТБОР              --exchange СТАНЦИЯ, --from ДАТА, --to ДАТА, --extension N[,N...],\n"
    "                     --trunk N, --number НАЧАЛО, --min-duration СЕКУНДЫ, --hours ЧЧ-ЧЧ,\n"
    "                     --direction in|out\n"
    "  --by               группы отчёта (по умолчанию extension): extension, trunk, number, day,\n"
    "                     hour, month, week, exchange или program; графика: day или hour\n"
    "  --sort, --top      сначала большие группы по звонкам, минутам или стоимости; только N первых\n"
    "  --tariffs ФАЙЛ     стоимость по файлу тарифов (по умолчанию KVT_TARIFFS или baza/tariffs.txt)\n"
    "  --format           table (по умолчанию), csv или json\n"
    "  --sep ';'          csv с точкой с запятой и десятичной запятой\n"
    "  --before ДАТА      prune: удалить звонки до этого дня\n"
    "  --out ФАЙЛ         SVG-файл графика\n"
    "  --help, /?         этот текст\n"
    "Код завершения: 0 готово, 1 ошибка файла, вывода или хранилища (причина в потоке\n"
    "ошибок), 2 ошибка в командной строке, 3 после /?.\n"_cp;

namespace {

// The name tables follow the order of their enums: Pick casts the index it finds to the enum
// value, and GroupName goes the other way. A new enum value needs its name at the same place.
constexpr const char* kGroupNames[] = {"extension", "trunk", "number",   "day",    "hour",
                                       "month",     "week",  "exchange", "program"};
constexpr const char* kFormatNames[] = {"table", "csv", "json"};
constexpr const char* kSortNames[] = {"group", "calls", "minutes", "cost"};
// "any" only holds the place of Direction::Any; SetQueryOption refuses it as a value.
constexpr const char* kDirectionNames[] = {"any", "in", "out"};
// Help and Usage have no names here. They stand last in Command, so the indexes of the others
// still match.
constexpr const char* kCommandNames[] = {"import", "report", "chart", "list", "prune", "exchanges"};

// What an option's value may be, for its usage error (CP866).
const char* Expected(const std::string& name) {
  if (name == "--by") return "extension, trunk, number, day, hour, month, week, exchange или program"_cp;
  if (name == "--extension") return "номера абонентов, N[,N...]"_cp;
  if (name == "--trunk") return "номер СЛ, или 307 для СЛ 7 станции 3"_cp;
  if (name == "--number") return "первые цифры набранного номера"_cp;
  if (name == "--min-duration") return "секунды"_cp;
  if (name == "--hours") return "часы суток ЧЧ-ЧЧ, 09-18 или 22-06"_cp;
  if (name == "--direction") return "in или out"_cp;
  if (name == "--sort") return "calls, minutes или cost"_cp;
  if (name == "--top") return "число групп от 1"_cp;
  if (name == "--sep") return "',' или ';'"_cp;
  return "значение"_cp;
}

// The table's length is deduced from the array. When no name matches, out keeps its former value.
template <typename E, std::size_t N>
bool Pick(const std::string& text, const char* const (&names)[N], E& out) {
  for (std::size_t i = 0; i < N; ++i)
    if (text == names[i]) {
      out = static_cast<E>(i);
      return true;
    }
  return false;
}

bool Among(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

// Every option listed here needs a value, so ParseOptions also uses this as its test for an
// unknown option. The help options are handled before it is asked.
bool TakesValue(const std::string& name) {
  return Among(name, {"--db", "--exchange", "--from", "--to", "--by", "--format", "--out", "--tariffs", "--direction",
                      "--extension", "--trunk", "--number", "--min-duration", "--hours", "--sort", "--top", "--sep",
                      "--before"});
}

// The limit on length keeps the atoi calls that follow within the range of int. Signs, spaces and
// empty text are refused as well.
bool Digits(const std::string& s, std::size_t most) {
  return !s.empty() && s.size() <= most && s.find_first_not_of("0123456789") == std::string::npos;
}

// --extension 25,31: extension numbers have at most three digits.
bool ParseExtensions(const std::string& value, std::vector<int>& out) {
  // A second --extension replaces the list of the first instead of adding to it.
  out.clear();
  // The loop also runs with at equal to the size, so "25," yields an empty last piece and is
  // refused, as is an empty value. After the last number at is one past the size, which ends the
  // loop.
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
  // Only the first dash splits the value: in 09-18-20 the second part is "18-20", which is not a
  // number of two digits.
  if (dash == std::string::npos || !Digits(value.substr(0, dash), 2) || !Digits(value.substr(dash + 1), 2))
    return false;
  // atoi stops at the dash, so the first hour needs no copy of its own.
  f.HourFrom = std::atoi(value.c_str());
  f.HourTo = std::atoi(value.c_str() + dash + 1);
  // 24 is allowed only as the end, so 00-24 is the whole day. Equal hours are refused, as the
  // range leaves out its end and would hold nothing.
  return f.HourFrom < 24 && f.HourTo <= 24 && f.HourFrom != f.HourTo;
}

// --trunk 7, or 307 for trunk 7 of the linked station 3.
bool ParseTrunk(const std::string& value, CallFilter& f) {
  if (!Digits(value, 3)) return false;
  // Three digits are split into station and trunk: 307 gives station "3" and trunk 7, while 7 and
  // 07 give trunk 7 with any station. Setting the station to "" here also clears one left by an
  // earlier --trunk.
  f.Station = value.size() == 3 ? value.substr(0, 1) : "";
  f.Trunk = std::atoi(value.c_str() + (value.size() == 3 ? 1 : 0));
  return true;
}

// The values of the filter and the outputs beyond the first options.
bool SetQueryOption(const std::string& name, const std::string& value, Options& o, std::string& reason) {
  // A name that none of the tests below knows leaves ok true, so SetOption can pass on the options
  // it has already dealt with.
  bool ok = true;
  if (name == "--extension") ok = ParseExtensions(value, o.Filter.Extensions);
  if (name == "--trunk") ok = ParseTrunk(value, o.Filter);
  if (name == "--number") {
    o.Filter.Number = value;
    // 18 characters is the width stnserv writes for a dialled number, so a longer prefix could not
    // match one. An empty prefix is refused instead of matching everything.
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
    // 0 is refused because Top = 0 means every group.
    ok = Digits(value, 6) && std::atoi(value.c_str()) > 0;
    o.Top = std::atoi(value.c_str());
  }
  if (name == "--sep") {
    ok = value == "," || value == ";";
    // The test for an empty value guards value[0]; ok is already false in that case.
    o.Sep = value.empty() ? ',' : value[0];
  }
  if (name == "--tariffs") o.Tariffs = value;
  // Gives, for example, "--top 0: " followed by what the option expects.
  if (!ok) reason = name + " " + value + ": " + Shown(Expected(name));
  return ok;
}

bool SetOption(const std::string& name, const std::string& value, Options& o, std::string& reason) {
  if (name == "--db") {
    o.Db = value;
    o.DbGiven = true;
  }
  if (name == "--exchange") o.Exchange = value;
  if (name == "--out") o.Out = value;
  if (name == "--from" || name == "--to" || name == "--before") {
    // The date goes straight into its own field, and ParseDate writes there even when it fails;
    // the caller then drops the whole Options.
    std::string& into = name == "--from" ? o.From : name == "--to" ? o.To : o.Before;
    if (!ParseDate(value, into)) {
      reason = name + " " + value + Shown(": дату пишут ГГГГ-ММ-ДД или ДД-ММ-ГГГГ"_cp);
      return false;
    }
  }
  if (name == "--by") {
    if (!Pick(value, kGroupNames, o.By)) {
      reason = "--by " + value + ": " + Shown(Expected(name));
      return false;
    }
    o.ByGiven = true;
  }
  if (name == "--format" && !Pick(value, kFormatNames, o.Format)) {
    reason = "--format " + value + Shown(": table, csv или json"_cp);
    return false;
  }
  // Reached for every option that has passed so far, including those handled above.
  return SetQueryOption(name, value, o, reason);
}

// The filter every reading command takes.
bool IsFilter(const std::string& name) {
  return Among(name, {"--exchange", "--from", "--to", "--extension", "--trunk", "--number", "--min-duration", "--hours",
                      "--direction"});
}

// Whether a command uses an option: one it would pass over (a filter given to
// prune, which then removes every call before the day) is a usage error.
bool CommandTakes(Command cmd, const std::string& name) {
  // Each command works on a store, so --db needs no entry in the cases below.
  if (name == "--db") return true;
  switch (cmd) {
    case Command::Import: return name == "--exchange";
    case Command::Report:
      return IsFilter(name) || Among(name, {"--by", "--sort", "--top", "--tariffs", "--format", "--sep"});
    case Command::Chart: return IsFilter(name) || Among(name, {"--by", "--out"});
    case Command::List: return IsFilter(name) || Among(name, {"--tariffs", "--format", "--sep"});
    case Command::Prune: return Among(name, {"--exchange", "--before"});
    // Exchanges ends up here and takes nothing but --db.
    default: return false;
  }
}

// The result is whether reason is still empty at the end, so it must be empty on entry. The checks
// after the loop do not stop at the first fault: when several apply, the last one is told.
bool CheckCommand(Options& o, const std::vector<std::string>& given, std::string& reason) {
  for (const std::string& name : given)
    if (!CommandTakes(o.Cmd, name)) {
      // Cmd is a safe index here, as ParseOptions calls this only after Pick has found the command
      // in the same table.
      reason =
          std::string(kCommandNames[static_cast<int>(o.Cmd)]) + ": " + name + Shown(" к этой команде не относится"_cp);
      return false;
    }
  if (o.Cmd == Command::Prune && o.Before.empty()) reason = Shown("prune: нужен --before ДАТА"_cp);
  if (o.Cmd == Command::Import && o.Files.empty()) reason = Shown("import: назовите хотя бы один файл"_cp);
  if (o.Cmd != Command::Import && !o.Files.empty()) reason = Shown("лишний аргумент "_cp) + o.Files.front();
  if (o.Cmd == Command::Chart) {
    if (!o.ByGiven || (o.By != GroupBy::Day && o.By != GroupBy::Hour))
      reason = Shown("chart: --by day или --by hour"_cp);
    if (o.Out.empty()) reason = Shown("chart: нужен --out ФАЙЛ.svg"_cp);
  }
  // ISO dates compare as text in calendar order. Equal days are allowed and ask for that one day.
  if (!o.From.empty() && !o.To.empty() && o.From > o.To)
    reason = "--from " + o.From + Shown(" позже, чем --to "_cp) + o.To;
  return reason.empty();
}

}  // namespace

std::string DefaultDb() {
  const char* given = std::getenv("KVT_CALLS_DB");
  // A variable that is set but empty counts as not set.
  return given && *given ? Typed(given) : "sqlite:baza/calls.sqlite";
}

const char* GroupName(GroupBy by) { return kGroupNames[static_cast<int>(by)]; }

bool IsIsoDate(const std::string& text) {
  // The shape is checked first, because the atoi calls below read from fixed places and stop at
  // the dashes.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  const int year = std::atoi(text.c_str()), month = std::atoi(text.c_str() + 5), day = std::atoi(text.c_str() + 8);
  // February has 29 here; the last line takes that day away outside leap years. 2000-02-29 passes
  // by the rule of 400, 1900-02-29 does not.
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month != 2 || day < 29 || leap;
}

bool ParseDate(const std::string& text, std::string& iso) {
  // The two forms cannot be confused, as "YYYY-MM-DD" has a digit where the other has its first
  // dash. 05-03-2024 becomes 2024-03-05; any other text goes to IsIsoDate unchanged.
  const bool userForm = text.size() == 10 && text[2] == '-' && text[5] == '-';
  iso = userForm ? text.substr(6, 4) + "-" + text.substr(3, 2) + "-" + text.substr(0, 2) : text;
  return IsIsoDate(iso);
}

CallQuery QueryOf(const Options& opts) {
  CallQuery q;
  q.Filter = opts.Filter;
  // SetOption keeps the exchange and the days outside Options::Filter, so they are added here. A
  // query made from opts.Filter alone would cover every exchange and every day.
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
  // Defaults are put in without being added to given, so a default tariff file does not make
  // CheckCommand refuse a command that takes no --tariffs.
  o.Db = DefaultDb();
  o.Tariffs = DefaultTariffs();
  bool commandSeen = false, optionsEnd = false;
  std::vector<std::string> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    // Help ends the parsing at once, without a check of the command, and drops the options read so
    // far. A fault further left is still told first, and an option waiting for its value takes
    // "--help" as that value.
    if (!optionsEnd && (a == "--help" || a == "-h" || a == "/?")) {
      out = Options{};
      out.Cmd = a == "/?" ? Command::Usage : Command::Help;
      return true;
    }
    // After "--" a file whose name starts with a dash can be given; such a name before it would be
    // read as an option.
    if (!optionsEnd && a == "--") {
      optionsEnd = true;
      continue;
    }
    // A single "-" is not an option and is taken as a command or file word.
    if (!optionsEnd && a.size() > 1 && a[0] == '-') {
      std::string value;
      // Only the first '=' splits, so a store given as --db=... keeps the '=' of its own
      // sslmode=require.
      const std::size_t eq = a.find('=');
      const bool inlineValue = eq != std::string::npos;
      if (inlineValue) {
        value = a.substr(eq + 1);
        a.resize(eq);
      }
      if (!TakesValue(a)) {
        reason = Shown("неизвестный ключ "_cp) + a;
        return false;
      }
      if (!inlineValue) {
        if (i + 1 >= args.size()) {
          reason = a + Shown(": нужно значение"_cp);
          return false;
        }
        // The next argument is the value whatever it looks like: in "--from --to" the text "--to"
        // is tried as a date and refused.
        value = args[++i];
      }
      if (!SetOption(a, value, o, reason)) return false;
      // The name is stored without its value, for CheckCommand to compare with the command once
      // that is known.
      given.push_back(a);
      continue;
    }
    // The first plain word has to be a command, even after "--"; a file name in its place is told
    // as an unknown command.
    if (!commandSeen) {
      commandSeen = true;
      if (!Pick(a, kCommandNames, o.Cmd)) {
        reason = Shown("неизвестная команда "_cp) + a + Shown(": import, report, chart, list, prune или exchanges"_cp);
        return false;
      }
      continue;
    }
    // Files are collected for any command; CheckCommand refuses them for all but import.
    o.Files.push_back(a);
  }
  if (!commandSeen) {
    reason = Shown("назовите команду: import, report, chart, list, prune или exchanges"_cp);
    return false;
  }
  if (!CheckCommand(o, given, reason)) return false;
  out = std::move(o);
  return true;
}

}  // namespace kvt::stncalls

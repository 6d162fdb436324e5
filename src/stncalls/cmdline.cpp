#include "stncalls/cmdline.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "stncalls/messages.h"
#include "text/cp866.h"

namespace kvt::stncalls {

const char* const kUsage =
    "Использование: stncalls import [--db ХРАНИЛИЩЕ] [--exchange СТАНЦИЯ] ФАЙЛ...\n"
    "               stncalls report [--db ХРАНИЛИЩЕ] [--exchange СТАНЦИЯ] [--from ДАТА] [--to ДАТА]\n"
    "                               [--by extension|trunk|number|day|hour] [--format table|csv|json]\n"
    "               stncalls chart  [--db ХРАНИЛИЩЕ] [--exchange СТАНЦИЯ] [--from ДАТА] [--to ДАТА]\n"
    "                               --by day|hour --out ФАЙЛ.svg\n"
    "               stncalls exchanges [--db ХРАНИЛИЩЕ]\n"
    "Хранит звонки из выводов stnserv (база /b:1, распечатка /b:2, текст импорта /b:3)\n"
    "в SQL, каждый звонок один раз, и даёт отчёты по ним.\n"
    "  import             взять звонки файлов в хранилище\n"
    "  report             звонки, их длительность всего и в среднем по группам\n"
    "  chart              график звонков и минут в SVG по дням или часам суток\n"
    "  exchanges          станции хранилища: звонки, первый и последний, последний импорт\n"
    "  --db ХРАНИЛИЩЕ     sqlite:ПУТЬ (по умолчанию sqlite:baza/calls.sqlite или KVT_CALLS_DB)\n"
    "                     или postgresql://user@host/db?sslmode=require\n"
    "  --exchange СТАНЦИЯ станция, чьи это файлы (по умолчанию exchange1)\n"
    "  --from, --to       первый и последний день, ГГГГ-ММ-ДД\n"
    "  --by               группы отчёта (по умолчанию extension) или графика (day или hour)\n"
    "  --format           table (по умолчанию), csv или json\n"
    "  --out ФАЙЛ         SVG-файл графика\n"
    "  --help, /?         этот текст\n"
    "Код завершения: 0 готово, 1 ошибка файла, вывода или хранилища (причина в потоке\n"
    "ошибок), 2 ошибка в командной строке, 3 после /?.\n"_cp;

namespace {

constexpr const char* kGroupNames[] = {"extension", "trunk", "number", "day", "hour"};
constexpr const char* kFormatNames[] = {"table", "csv", "json"};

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
  for (const char* n : {"--db", "--exchange", "--from", "--to", "--by", "--format", "--out"})
    if (name == n) return true;
  return false;
}

bool SetOption(const std::string& name, const std::string& value, Options& o, std::string& reason) {
  if (name == "--db") {
    o.Db = value;
    o.DbGiven = true;
  }
  if (name == "--exchange") o.Exchange = value;
  if (name == "--out") o.Out = value;
  if (name == "--from" || name == "--to") {
    if (!IsIsoDate(value)) {
      reason = name + " " + value + Shown(": дату пишут ГГГГ-ММ-ДД"_cp);
      return false;
    }
    (name == "--from" ? o.From : o.To) = value;
  }
  if (name == "--by") {
    if (!Pick(value, kGroupNames, o.By)) {
      reason = "--by " + value + Shown(": extension, trunk, number, day или hour"_cp);
      return false;
    }
    o.ByGiven = true;
  }
  if (name == "--format" && !Pick(value, kFormatNames, o.Format)) {
    reason = "--format " + value + Shown(": table, csv или json"_cp);
    return false;
  }
  return true;
}

bool CheckCommand(Options& o, std::string& reason) {
  if (o.Cmd == Command::Import && o.Files.empty()) reason = Shown("import: назовите хотя бы один файл"_cp);
  if (o.Cmd != Command::Import && !o.Files.empty()) reason = Shown("лишний аргумент "_cp) + o.Files.front();
  if (o.Cmd == Command::Chart) {
    if (!o.ByGiven || (o.By != GroupBy::Day && o.By != GroupBy::Hour))
      reason = Shown("chart: --by day или --by hour"_cp);
    if (o.Out.empty()) reason = Shown("chart: нужен --out ФАЙЛ.svg"_cp);
  }
  if (!o.From.empty() && !o.To.empty() && o.From > o.To)
    reason = "--from " + o.From + Shown(" позже, чем --to "_cp) + o.To;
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

bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& reason) {
  Options o;
  o.Db = DefaultDb();
  bool commandSeen = false, optionsEnd = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    if (!optionsEnd && (a == "--help" || a == "-h" || a == "/?")) {
      out = Options{};
      out.Cmd = a == "/?" ? Command::Usage : Command::Help;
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
        reason = Shown("неизвестный ключ "_cp) + a;
        return false;
      }
      if (!inlineValue) {
        if (i + 1 >= args.size()) {
          reason = a + Shown(": нужно значение"_cp);
          return false;
        }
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
      else if (a == "exchanges")
        o.Cmd = Command::Exchanges;
      else {
        reason = Shown("неизвестная команда "_cp) + a + Shown(": import, report, chart или exchanges"_cp);
        return false;
      }
      continue;
    }
    o.Files.push_back(a);
  }
  if (!commandSeen) {
    reason = Shown("назовите команду: import, report, chart или exchanges"_cp);
    return false;
  }
  if (!CheckCommand(o, reason)) return false;
  out = std::move(o);
  return true;
}

}  // namespace kvt::stncalls

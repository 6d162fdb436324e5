/*
 * Sorts the arguments in one pass into file names, stndiff's own switches and a list for the
 * shared parser, which fills Opts in a single call. The file count is checked last, because it
 * depends on whether that parser found a port. The pass goes on after a refused argument, so a
 * later --help still wins, and Wrong keeps the first reason met.
 */
#include "stndiff/options.h"

#include <cctype>
#include <cstring>

#include "common/err_report.h"
#include "text/cp866.h"

namespace kvt::stndiff {

namespace {

// "/n:1", "-q", "/?", "--format": a prefix, a letter, then nothing or the
// value's separator. Anything else ("/srv/a.dat", "a.dat") names a file.
bool OptionLike(const char* a) {
  if (a[0] != '/' && a[0] != '-') return false;
  if (a[0] == '-' && a[1] == '-') return true;
  // The first test keeps a[2] from being read past the terminator; a lone "/" or "-" therefore
  // names a file.
  return a[1] != '\0' && (a[2] == '\0' || a[2] == ':' || a[2] == '=');
}

// With a value, as in "/q:3", a[2] is ':' and the argument goes to the shared parser instead.
bool QuietOption(const char* a) { return OptionLike(a) && (a[1] == 'q' || a[1] == 'Q') && a[2] == '\0'; }

// The suite's options that mean something here: port, interrupt,
// repetitions, speed, and /? (which the parser refuses, as it should).
bool KnownLetter(const char* a) { return std::strchr("NQRS?", std::toupper(static_cast<unsigned char>(a[1]))); }

bool TakeFormat(const std::string& name, OutputFormat& format) {
  if (name == "text")
    format = OutputFormat::Text;
  else if (name == "csv")
    format = OutputFormat::Csv;
  else if (name == "json")
    format = OutputFormat::Json;
  else
    return false;
  return true;
}

bool FilesFit(Options& o) {
  if (o.WithPort() ? o.Files.size() <= 1 : o.Files.size() == 2) return true;
  if (o.Wrong.empty()) o.Wrong = o.WithPort() ? "с портом сравнивается один файл"_cp : "без порта нужны два файла"_cp;
  return false;
}

// The first of the suite's options the shared parser refuses on its own
// (/? is the usage asked for: no reason).
std::string RefusedOption(const std::vector<const char*>& suite) {
  // Each option is parsed again on its own, behind the program's name and into throwaway settings,
  // so that the message can name the one refused.
  for (std::size_t i = 1; i < suite.size(); ++i) {
    if (suite[i][1] == '?') return "";
    common::CmdLineOpts opts;
    common::ErrReport err(false);
    const char* one[] = {suite[0], suite[i]};
    if (!common::ParseCmdLine(opts, 2, one, err)) return std::string(suite[i]) + ": неверное значение ключа"_cp;
  }
  return "";
}

void Refuse(Options& o, const std::string& why) {
  if (o.Wrong.empty()) o.Wrong = why;
}

}  // namespace

bool ParseOptions(int argc, const char* const* argv, Options& o) {
  std::vector<const char*> suite = {argc > 0 ? argv[0] : "stndiff"};
  bool ok = true, filesOnly = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const std::string s = a;
    if (filesOnly || !OptionLike(a)) {
      o.Files.push_back(s);
    } else if (s == "--") {
      filesOnly = true;
    } else if (s == "--help") {
      o.Help = true;
    } else if (s == "--format" || s.rfind("--format=", 0) == 0) {
      // "--format" is 8 characters, so anything longer here has its value from index 9; a bare
      // "--format=" gives an empty value and is refused.
      const bool joined = s.size() > 8;
      // The separate form uses up the next argument whatever it holds: in "--format a.dat b.dat",
      // a.dat is refused as a format and does not reach Files.
      const bool taken = joined ? TakeFormat(s.substr(9), o.Format) : i + 1 < argc && TakeFormat(argv[++i], o.Format);
      if (!taken) Refuse(o, "--format: нужен text, csv или json"_cp);
      ok = taken && ok;
    } else if (QuietOption(a)) {
      o.Quiet = true;
    } else if (KnownLetter(a)) {
      suite.push_back(a);
    } else {
      Refuse(o, s + ": неизвестный ключ"_cp);
      ok = false;
    }
  }
  if (o.Help) return true;
  // suite[0] is the program's name, so with no suite options the parser is not called and Opts
  // keeps its defaults.
  if (suite.size() > 1) {
    common::ErrReport err(false);
    if (!common::ParseCmdLine(o.Opts, static_cast<int>(suite.size()), suite.data(), err)) {
      Refuse(o, RefusedOption(suite));
      ok = false;
    }
  }
  return ok && FilesFit(o);
}

const char* UsageText() {
  // The suffix on the last piece applies to the whole joined literal.
  return "STNDIFF - сравнение таблиц станции\n"
         "STNDIFF [/?] [/n:x] [/q] [/q:x] [/r:x] [/s:x] [--format text|csv|json] файл [файл]\n"
         "  файл файл - сравнить два файла параметров\n"
         "  /n:x файл - сравнить таблицы станции на порту x (1-4) с файлом;\n"
         "              без файла - файл из строки 2 baza\\Tables.cfg, иначе BAZA\\KVT_ATS.DAT\n"
         "  /q - только код завершения\n"
         "  /q:x - номер прерывания COM (0, 3, 4)\n"
         "  /r:x - макс. количество повторов посылок при обмене\n"
         "  /s:x - скорость линии (2400, 4800, 9600, 19200)\n"
         "  --format csv|json - различия для программ\n"
         "Код завершения: 0 - различий нет, 1 - есть различия, 2 - станция не обслуживается,\n"
         "  3 - командная строка, 4 - связь со станцией, 32 - файл не читается, 37 - ошибка в файле\n"_cp;
}

}  // namespace kvt::stndiff

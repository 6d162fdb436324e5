/*
 * Sorts the command line into file names, stndiff's own options and those left to the shared
 * parser. ParseOptions walks the arguments once, collecting the shared options in a second
 * argument list, and hands that list over afterwards. Errors are only remembered during the walk,
 * so a later --help still wins over them. The number of files is checked last because it depends
 * on whether the shared parser found a port.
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
  // A lone "-" or "/" therefore counts as a file name.
  return a[1] != '\0' && (a[2] == '\0' || a[2] == ':' || a[2] == '=');
}

// Only the bare letter matches; "/q:3" has a value and goes to the shared parser as the interrupt.
bool QuietOption(const char* a) { return OptionLike(a) && (a[1] == 'q' || a[1] == 'Q') && a[2] == '\0'; }

// The suite's options that mean something here: port, interrupt,
// repetitions, speed, and /? (which the parser refuses, as it should).
bool KnownLetter(const char* a) { return std::strchr("NQRS?", std::toupper(static_cast<unsigned char>(a[1]))); }

// Names are matched in lower case only; on failure format keeps its former value.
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

bool FilesFit(const Options& o) {
  if (o.WithPort()) return o.Files.size() <= 1;
  return o.Files.size() == 2;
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
    } else if (s == "--format") {
      // ok stands last so that the format's value is consumed even after an earlier error and is
      // not taken for a file. A missing value is an error.
      ok = i + 1 < argc && TakeFormat(argv[++i], o.Format) && ok;
    } else if (s.rfind("--format=", 0) == 0) {
      ok = TakeFormat(s.substr(9), o.Format) && ok;
    } else if (QuietOption(a)) {
      // Tested before KnownLetter, which accepts Q as well.
      o.Quiet = true;
    } else if (KnownLetter(a)) {
      suite.push_back(a);
    } else {
      ok = false;
    }
  }
  if (o.Help) return true;
  if (suite.size() > 1) {
    common::ErrReport err(false);
    // The parser runs even when ok is already false, because it stands before the &&. Its report
    // is not printed; the caller shows the usage text instead.
    ok = common::ParseCmdLine(o.Opts, static_cast<int>(suite.size()), suite.data(), err) && ok;
  }
  return ok && FilesFit(o);
}

const char* UsageText() {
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

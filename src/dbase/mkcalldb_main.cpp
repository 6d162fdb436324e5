// mkcalldb [--model1] [--] <file>: creates an empty call-record database
// for the service program; an existing file is left alone.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/atomic_file.h"
#include "common/dos_path.h"
#include "dbase/call_db.h"
#include "dbase/database.h"
#include "text/cp866.h"
#include "text/errno_text.h"
#include "text/terminal_charset.h"

namespace {

// CP866, as every text of the suite; the terminal gets it in its charset.
const std::string kUsage =
    "Использование: mkcalldb [--model1] [--] ФАЙЛ\n"
    "Создаёт пустую базу звонков ФАЙЛ для stnserv /b:1, не заменяя файла, что есть.\n"
    "  --model1   только шесть полей, нужных станции модели 1 (без NOMSTA, PRNOM)\n"
    "  --help     этот текст (и /?, с кодом завершения 3)\n"
    "  --         следующий аргумент - файл, даже если начинается с -\n"
    "Код завершения: 0 - база создана, 1 - файл уже есть, 3 - командная строка (или\n"
    "  в имени знаки, которых нет в кодовой странице 866), 40 - база не создана\n"_cp;

void PutUsage(std::FILE* to) { std::fputs(kvt::text::ToTerminal(kUsage).c_str(), to); }

void Complain(const std::string& cp866) { std::fputs(kvt::text::ToTerminal(cp866 + "\n").c_str(), stderr); }

// Why the file could not be made: its folder, else the last system error.
std::string WhyNotCreated(const std::string& dosName, int error) {
  const kvt::common::ReplaceFailure f = kvt::common::CheckReplaceable(kvt::common::ResolveDosPath(dosName));
  if (f.Stage != kvt::common::ReplaceStage::None) return kvt::common::DescribeReplaceFailure(f);
  return kvt::text::ErrnoText(error != 0 ? error : EIO);
}

int Usage(bool asked) {
  PutUsage(asked ? stdout : stderr);
  return asked ? 0 : 3;
}

// "/?" asks for the usage, as it does of every program of the suite (status
// 3); it never names a file at the root of the file system.
int UsageAsked() {
  PutUsage(stdout);
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit makes the write fail instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  bool model1 = false, optionsEnd = false;
  const char* name = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (!optionsEnd && std::strcmp(a, "/?") == 0) return UsageAsked();
    if (!optionsEnd && a[0] == '-' && a[1] != 0) {
      if (std::strcmp(a, "--model1") == 0)
        model1 = true;
      else if (std::strcmp(a, "--") == 0)
        optionsEnd = true;
      else
        return Usage(std::strcmp(a, "--help") == 0);
    } else if (name) {
      return Usage(false);  // one file a run
    } else {
      name = a;
    }
  }
  if (!name || !*name) return Usage(false);
  std::string dosName;
  if (!kvt::text::FromUtf8Exact(name, dosName)) {  // it would name another file
    std::fprintf(stderr, "%s: %s\n", name,
                 kvt::text::ToTerminal("в имени есть знаки, которых нет в кодовой странице 866"_cp).c_str());
    return 3;
  }
  if (kvt::common::FileExists(dosName)) {
    Complain(dosName + " "_cp + "- файл уже есть"_cp);
    return 1;
  }
  if (!kvt::dbase::CreateDatabase(dosName, kvt::dbase::CallDatabaseFields(model1))) {
    const int error = errno;
    if (kvt::common::FileExists(dosName)) {  // made by another run meanwhile
      Complain(dosName + " "_cp + "- файл уже есть"_cp);
      return 1;
    }
    Complain(dosName + " "_cp + "- не создать базу: "_cp + WhyNotCreated(dosName, error));
    return 40;
  }
  return 0;
}

// mkcalldb [--model1] <file>: creates an empty call-record database for the
// service program; an existing file is left alone.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/dos_path.h"
#include "dbase/call_db.h"
#include "dbase/database.h"
#include "text/cp866.h"

namespace {

void Complain(const std::string& cp866) { std::fputs(kvt::text::ToUtf8(cp866 + "\n").c_str(), stderr); }

}  // namespace

int main(int argc, char** argv) {
  bool model1 = false;
  const char* name = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--model1") == 0)
      model1 = true;
    else if (!name)
      name = argv[i];
    else
      name = "";
  }
  if (!name || !*name) {
    Complain("mkcalldb [--model1] <файл>"_cp);
    return 3;
  }
  std::string dosName = kvt::text::FromUtf8(name);
  if (kvt::common::FileExists(dosName)) {
    Complain(dosName + " "_cp + "- файл уже есть"_cp);
    return 1;
  }
  if (!kvt::dbase::CreateDatabase(dosName, kvt::dbase::CallDatabaseFields(model1))) {
    Complain(dosName + " "_cp + "- не создать базу"_cp);
    return 40;
  }
  return 0;
}

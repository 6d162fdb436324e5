// Reads arbitrary bytes as the settings file, then writes it back and reads
// the result again: the second reading must give the same lines.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/tables_cfg.h"

namespace {

char g_dir[] = "/tmp/fuzz_settings_XXXXXX";

void RemoveDir() {
  char file[sizeof g_dir + 8];
  std::snprintf(file, sizeof file, "%s/t.cfg", g_dir);
  unlink(file);
  rmdir(g_dir);
}

std::string Dir() {
  static bool made = [] {
    if (!mkdtemp(g_dir)) std::abort();
    std::atexit(RemoveDir);
    return true;
  }();
  (void)made;
  return g_dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = Dir() + "/t.cfg";
  std::FILE* f = std::fopen(file.c_str(), "wb");
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  kvt::common::TablesCfg cfg(file.c_str());
  cfg.Load();
  cfg.Changed = true;
  if (!cfg.Save()) std::abort();
  kvt::common::TablesCfg again(file.c_str());
  if (!again.Load()) std::abort();
  // Lines read from a file are trimmed and free of line breaks, so they come
  // back unchanged (bytes after a zero byte are not visible through Line).
  for (int n = 2; n <= kvt::common::TablesCfg::kLines && !std::memchr(data, 0, size); ++n) {
    std::string v = cfg.Line(n);
    while (!v.empty() && v.back() == ' ') v.pop_back();
    while (!v.empty() && v.front() == ' ') v.erase(0, 1);
    if (!v.empty() && v[0] == '%') break;
    if (v != again.Line(n)) std::abort();
  }
  again.Changed = false;
  return 0;
}

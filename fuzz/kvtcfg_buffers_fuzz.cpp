// Any bytes as the settings file, through the editor's form buffers and back
// into the file. Written once, the file must read back to the buffers it came
// from, and its next round must give the same bytes. (The very first round may
// still drop blanks around a value that was never read from a file, such as
// the default tax " 0.0": the reader drops them too.) The station table saved
// without an edit must give back the letters of line 5 it was loaded from.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "common/cfg_lines.h"
#include "common/tables_cfg.h"
#include "kvtcfg/form_buffers.h"
#include "kvtcfg/station_letters.h"

namespace {

const std::string& CfgPath() {
  // On a memory file system where there is one: every save syncs the file.
  static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/fuzz_kvtcfg_" +
                                  std::to_string(getpid()) + ".cfg";
  static const bool cleanup = std::atexit([] { std::remove(CfgPath().c_str()); }) == 0;
  (void)cleanup;
  return path;
}

// The table's cells loaded from the letters and stored again, as a save of
// an unedited table does.
void StationTableKeepsLetters(kvt::kvtcfg::FormBuffers& bufs) {
  using kvt::kvtcfg::FormBuffers;
  char* letters = bufs.Buf(kvt::common::kCfgBillStations) + FormBuffers::kLettersAt;
  const std::string before(letters);
  const int n = static_cast<int>(before.size());
  if (n < 1 || n > FormBuffers::kMaxStations) return;
  char cells[2][FormBuffers::kMaxStations][2];
  char* types[FormBuffers::kMaxStations];
  char* sorts[FormBuffers::kMaxStations];
  for (int i = 0; i < n; ++i) types[i] = cells[0][i], sorts[i] = cells[1][i];
  kvt::kvtcfg::LoadStations(letters, n, types, sorts);
  kvt::kvtcfg::StoreLetters(letters, n, types, sorts);
  if (before != letters) std::abort();
}

struct Round {
  std::string lines[kvt::common::TablesCfg::kLines];  // as read
  std::string written;                                // the file's new bytes
};

// Reads the file into the buffers and writes them back.
Round ThroughBuffers() {
  Round r;
  {
    kvt::common::TablesCfg cfg(CfgPath().c_str());
    cfg.Load();
    for (int n = 1; n <= kvt::common::TablesCfg::kLines; ++n) r.lines[n - 1] = cfg.Line(n);
    kvt::kvtcfg::FormBuffers bufs;
    bufs.Fill(cfg);
    StationTableKeepsLetters(bufs);
    bufs.Store(cfg);
    if (!cfg.Save()) std::abort();
  }
  std::ifstream in(CfgPath(), std::ios::binary);
  r.written.assign(std::istreambuf_iterator<char>(in), {});
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(CfgPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ThroughBuffers();
  const Round second = ThroughBuffers();
  const Round third = ThroughBuffers();
  if (third.written != second.written) std::abort();
  for (int n = 0; n < kvt::common::TablesCfg::kLines; ++n)
    if (second.lines[n] != third.lines[n]) std::abort();
  return 0;
}

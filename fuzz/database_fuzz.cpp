// A database file of any content, used as the download uses it: open, look
// fields up, put texts, append, close. Nothing may crash, and the file may
// change only where a record is appended: the header's date and record count
// and the bytes after the records it held.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dbase/call_db.h"
#include "dbase/database.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// On a memory file system where there is one: every record is synced.
std::string g_dir;

void RemoveDir() {
  unlink((g_dir + "/f.dbf").c_str());
  rmdir(g_dir.c_str());
}

const std::string& Dir() {
  if (g_dir.empty()) {
    struct stat st {};
    std::string templ = std::string(stat("/dev/shm", &st) == 0 ? "/dev/shm" : "/tmp") + "/fuzz_dbf_XXXXXX";
    if (!mkdtemp(templ.data())) std::abort();
    g_dir = templ;
    std::atexit(RemoveDir);
  }
  return g_dir;
}

std::string ReadAll(const std::string& path) {
  std::string out;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, f)) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

unsigned Word(const std::string& s, std::size_t at) {
  return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}

unsigned Count(const std::string& s) { return Word(s, 4) | Word(s, 6) << 16; }

// The bytes a successful append may change: 1-7 of the header, and from the
// end of the records the header counted on.
void CheckOnlyAppended(const std::string& before, const std::string& after, bool stored) {
  Check(before.size() >= 32);
  const std::size_t end = Word(before, 8) + static_cast<std::size_t>(Count(before)) * Word(before, 10);
  const std::size_t keep = end < before.size() ? end : before.size();
  Check(after.size() >= keep && after[0] == before[0]);
  Check(std::memcmp(before.data() + 8, after.data() + 8, keep - 8) == 0);
  Check(Count(after) == Count(before) + (stored ? 1 : 0));
}

}  // namespace

// Input: one byte choosing which texts go in, then the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t choice = data[0];
  const std::string path = Dir() + "/f.dbf";
  const std::string before(reinterpret_cast<const char*>(data + 1), size - 1);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(before.data(), 1, before.size(), f);
  std::fclose(f);

  kvt::dbase::Database db;
  if (!db.Open(path)) {
    Check(ReadAll(path) == before);
    return 0;
  }
  Check(db.RecordCount() >= 0);
  Check(db.AppendBlank());
  // Field names of the call database, a name no field has, one of 11
  // characters and an empty one; texts short, long and empty.
  const std::string texts[] = {"", "12", std::string(300, 'X')};
  for (const kvt::dbase::CharField& field : kvt::dbase::CallDatabaseFields(false))
    db.PutField(field.Name, texts[(choice >> 1) % 3]);
  db.PutField("NOSUCHFIELD", "1");
  db.PutField("", "1");
  const bool stored = (choice & 1) && db.WriteRecord();
  Check(db.Close() || !stored);
  // At most one record and the end mark more (read only then: a record put
  // far beyond the end would make a huge sparse file).
  struct stat st {};
  Check(stat(path.c_str(), &st) == 0);
  Check(static_cast<std::size_t>(st.st_size) <= before.size() + Word(before, 10) + 1);
  CheckOnlyAppended(before, ReadAll(path), stored);
  return 0;
}

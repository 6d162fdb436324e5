// The database layer over shapelib's dBASE routines. shapelib reaches the
// file only through the I/O hooks below, which open exactly the file named
// (whatever its extension), write nothing once a write has failed (and cut
// the file back to the records its header counts when it is closed), and
// sync the file to the disk only when shapelib flushes it: a record and the
// header's count that covers it are written, then synced together.
#include "dbase/database.h"

#include <fcntl.h>
#include <shapefil.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/atomic_file.h"
#include "common/dos_path.h"
#include "common/open_no_wait.h"
#include "dbase/dbf_header.h"
#include "dbase/dbf_open.h"

namespace kvt::dbase {

namespace {

class OpenRequest;

struct HookFile {
  FILE* Stream = nullptr;
  bool Dirty = false;              // written since the last sync
  bool Failed = false;             // a write or a sync failed
  bool Owned = false;              // kept by a Database after shapelib closes it
  OpenRequest* Request = nullptr;  // the open it came from, while that runs
};

// One shapelib open or create: the file it means and the file it opened
// last, which the caller takes. shapelib's open hook is given nothing but a
// name, so the request travels in the name shapelib is handed: a prefix and
// the request's address, without a dot, so that the extensions shapelib
// puts on it stay apart.
class OpenRequest {
 public:
  explicit OpenRequest(const char* path) : path_(path) {
    std::snprintf(name_, sizeof name_, "%s%" PRIxPTR, kPrefix, reinterpret_cast<std::uintptr_t>(this));
  }
  ~OpenRequest() {
    if (opened_) opened_->Request = nullptr;
  }
  OpenRequest(const OpenRequest&) = delete;
  OpenRequest& operator=(const OpenRequest&) = delete;

  // The name to give shapelib for this request.
  const char* Name() const { return name_; }
  const char* Path() const { return path_; }

  // The request a name shapelib hands to the open hook stands for, or null.
  static OpenRequest* From(const char* name) {
    const std::size_t prefix = std::strlen(kPrefix);
    if (std::strncmp(name, kPrefix, prefix) != 0) return nullptr;
    return reinterpret_cast<OpenRequest*>(static_cast<std::uintptr_t>(std::strtoull(name + prefix, nullptr, 16)));
  }

  void Opened(HookFile* f) {
    f->Request = this;
    opened_ = f;
  }
  void Closed(HookFile* f) {
    if (opened_ == f) opened_ = nullptr;
  }
  // The file opened last, now owned by the caller.
  HookFile* Take() {
    HookFile* f = opened_;
    if (f) f->Owned = true;
    return f;
  }

 private:
  static constexpr const char* kPrefix = "kvt-open-";
  const char* path_;
  char name_[32] = {};
  HookFile* opened_ = nullptr;
};

SAFile AsSaFile(HookFile* f) { return reinterpret_cast<SAFile>(f); }
HookFile* AsHookFile(SAFile f) { return reinterpret_cast<HookFile*>(f); }

// After a failed write nothing more goes to the file: what the stream still
// holds is dropped, so that no later flush puts it there.
void Fail(HookFile* f) {
  f->Failed = true;
  __fpurge(f->Stream);
}

void Sync(HookFile* f) {
  if (!f->Dirty) return;
  f->Dirty = false;
  if (std::fflush(f->Stream) != 0 || fdatasync(fileno(f->Stream)) != 0) Fail(f);
}

bool EndsWithNoCase(const char* s, const char* tail) {
  std::size_t n = std::strlen(s), t = std::strlen(tail);
  return n >= t && strcasecmp(s + n - t, tail) == 0;
}

FILE* OpenStream(const char* path, const char* access) {
  if (std::strcmp(access, "wb") == 0) {  // creation: the temporary file made for it
    int fd = open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, "wb");
    if (!f) close(fd);
    return f;
  }
  if (std::strcmp(access, "rb") == 0) return common::OpenRegularFile(path, "rb");  // a reader's
  if (std::strcmp(access, "rb+") != 0 && std::strcmp(access, "r+b") != 0) return nullptr;
  // Unbuffered: every record and header goes out at once, and a seek is only
  // a seek (a buffered stream would read the block around each position).
  FILE* f = common::OpenRegularFile(path, "rb+");
  if (f) std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

SAFile HookOpen(const char* name, const char* access) {
  // Code-page side files are neither read nor written: the header's
  // language driver byte names the code page.
  OpenRequest* request = OpenRequest::From(name);
  if (!request || EndsWithNoCase(name, ".cpg")) return nullptr;
  FILE* stream = OpenStream(request->Path(), access);
  if (!stream) return nullptr;
  auto* f = new HookFile;
  f->Stream = stream;
  request->Opened(f);
  return AsSaFile(f);
}

SAOffset HookRead(void* p, SAOffset size, SAOffset count, SAFile file) {
  return std::fread(p, size, count, AsHookFile(file)->Stream);
}

SAOffset HookWrite(void* p, SAOffset size, SAOffset count, SAFile file) {
  HookFile* f = AsHookFile(file);
  if (f->Failed) return 0;
  f->Dirty = true;
  SAOffset done = std::fwrite(p, size, count, f->Stream);
  if (done != count) Fail(f);
  return done;
}

SAOffset HookSeek(SAFile file, SAOffset offset, int whence) {
  return std::fseek(AsHookFile(file)->Stream, static_cast<long>(offset), whence) == 0 ? 0 : 1;
}

SAOffset HookTell(SAFile file) { return static_cast<SAOffset>(std::ftell(AsHookFile(file)->Stream)); }

int HookFlush(SAFile file) {
  HookFile* f = AsHookFile(file);
  Sync(f);
  return f->Failed ? EOF : 0;
}

// A file whose writes failed (a full disk) may end in part of the record
// being appended: it is cut back to the records its header counts.
int HookClose(SAFile file) {
  HookFile* f = AsHookFile(file);
  Sync(f);
  if (f->Failed) CutBackToCountedRecords(fileno(f->Stream));
  if (std::fclose(f->Stream) != 0) f->Failed = true;
  f->Stream = nullptr;
  if (f->Request) f->Request->Closed(f);
  if (!f->Owned) delete f;
  return 0;
}

int HookRemove(const char*) { return 0; }  // shapelib would remove a code-page side file
void HookError(const char*) {}             // failures are reported through the results
double HookAtof(const char* s) { return std::strtod(s, nullptr); }

SAHooks MakeHooks() {
  SAHooks h{};
  h.FOpen = HookOpen;
  h.FRead = HookRead;
  h.FWrite = HookWrite;
  h.FSeek = HookSeek;
  h.FTell = HookTell;
  h.FFlush = HookFlush;
  h.FClose = HookClose;
  h.Remove = HookRemove;
  h.Error = HookError;
  h.Atof = HookAtof;
  return h;
}

void StampToday(DBFHandle dbf) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  DBFSetLastModifiedDate(dbf, tm.tm_year, tm.tm_mon + 1, tm.tm_mday);
}

// Closes a shapelib handle together with its hook file; false when any
// write to the file failed.
bool CloseHandle(DBFHandle dbf, HookFile* file) {
  DBFClose(dbf);
  bool ok = !file->Failed;
  delete file;
  return ok;
}

// False, with the replacement's errno as the last error.
bool FailWith(const common::AtomicFile& file) {
  errno = file.Failure().Error;
  return false;
}

// Language driver byte for code page 866.
constexpr const char* kCp866Driver = "LDID/101";

}  // namespace

struct Database::Handle {
  DBFHandle Dbf = nullptr;
  HookFile* File = nullptr;
  int RecordLength = 0;
  bool Appending = false;
};

Database::Database() = default;

Database::~Database() { Close(); }

bool Database::IsOpen() const { return handle_ != nullptr; }

bool Database::Open(std::string_view dosName) {
  Close();
  std::string path = common::ResolveDosPath(dosName);
  DbfHeader header;
  if (!ReadDbfHeader(path, header)) return false;
  SAHooks hooks = MakeHooks();
  OpenRequest scope(path.c_str());
  DBFHandle dbf = DBFOpenLL(scope.Name(), "rb+", &hooks);
  if (!dbf) return false;
  HookFile* file = scope.Take();
  // The record must be exactly the deletion flag and the fields, as the
  // record buffer is built from the field list.
  int width = 1;
  for (int i = 0; i < DBFGetFieldCount(dbf); ++i) {
    int w = 0;
    DBFGetFieldInfo(dbf, i, nullptr, &w, nullptr);
    width += w;
  }
  if (!file || DBFGetFieldCount(dbf) == 0 || width != dbf->nRecordLength) {
    if (file)
      CloseHandle(dbf, file);
    else
      DBFClose(dbf);
    return false;
  }
  StampToday(dbf);
  handle_ = new Handle{dbf, file, width, false};
  return true;
}

bool Database::AppendBlank() {
  if (!handle_) return false;
  record_.assign(handle_->RecordLength, ' ');
  handle_->Appending = true;
  return true;
}

bool Database::PutField(std::string_view name, std::string_view text) {
  if (!handle_ || !handle_->Appending) return false;
  std::string fieldName(name);
  int index = DBFGetFieldIndex(handle_->Dbf, fieldName.c_str());
  if (index < 0 || DBFGetNativeFieldType(handle_->Dbf, index) != 'C') return false;
  int offset = 1, width = 0;
  for (int i = 0; i <= index; ++i) {
    offset += width;
    DBFGetFieldInfo(handle_->Dbf, i, nullptr, &width, nullptr);
  }
  std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(width));
  std::memcpy(record_.data() + offset, text.data(), n);
  std::memset(record_.data() + offset + n, ' ', width - n);
  return true;
}

bool Database::WriteRecord() {
  if (!handle_ || !handle_->Appending || handle_->File->Failed) return false;
  handle_->Appending = false;
  if (!DBFWriteTuple(handle_->Dbf, DBFGetRecordCount(handle_->Dbf), record_.data())) return false;
  DBFUpdateHeader(handle_->Dbf);  // record, header, one sync
  return !handle_->File->Failed;
}

bool Database::Close() {
  if (!handle_) return true;
  bool ok = CloseHandle(handle_->Dbf, handle_->File);
  delete handle_;
  handle_ = nullptr;
  return ok;
}

int Database::RecordCount() const { return handle_ ? DBFGetRecordCount(handle_->Dbf) : 0; }

bool Database::SameAsLastRecord() const {
  if (!handle_ || !handle_->Appending) return false;
  const int count = DBFGetRecordCount(handle_->Dbf);
  if (count <= 0) return false;
  const char* last = DBFReadTuple(handle_->Dbf, count - 1);
  return last && std::memcmp(last, record_.data(), record_.size()) == 0;
}

int Database::CharFieldWidth(std::string_view name) const {
  if (!handle_) return 0;
  const std::string fieldName(name);
  const int index = DBFGetFieldIndex(handle_->Dbf, fieldName.c_str());
  if (index < 0) return 0;
  if (DBFGetNativeFieldType(handle_->Dbf, index) != 'C') return -1;
  int width = 0;
  DBFGetFieldInfo(handle_->Dbf, index, nullptr, &width, nullptr);
  return width;
}

DBFHandle OpenDbfForReading(const std::string& path) {
  DbfHeader header;
  if (!ReadDbfHeader(path, header, true)) return nullptr;
  SAHooks hooks = MakeHooks();
  OpenRequest scope(path.c_str());
  return DBFOpenLL(scope.Name(), "rb", &hooks);  // the hook file goes with the handle's close
}

// The file is built under a temporary name beside its place and put there
// only when complete, never over a file that exists: a run ended midway
// leaves no half-made database that would block the next.
// The database is built under a temporary name beside its place (the
// library writes it by that name) and takes the name only when complete and
// while no file has it.
bool CreateDatabase(std::string_view dosName, const std::vector<CharField>& fields) {
  common::AtomicFile temp(common::ResolveDosPath(dosName), common::AtomicMode::NoReplace);
  if (!temp.Open()) return FailWith(temp);
  SAHooks hooks = MakeHooks();
  OpenRequest scope(temp.TemporaryPath().c_str());
  DBFHandle dbf = DBFCreateLL(scope.Name(), kCp866Driver, &hooks);
  if (!dbf) return false;
  HookFile* file = scope.Take();
  if (!file) {
    DBFClose(dbf);
    return false;
  }
  bool ok = true;
  for (const CharField& f : fields) ok = ok && DBFAddField(dbf, f.Name, FTString, f.Width, 0) >= 0;
  StampToday(dbf);
  ok = CloseHandle(dbf, file) && ok;
  return ok && (temp.Commit() || FailWith(temp));
}

}  // namespace kvt::dbase

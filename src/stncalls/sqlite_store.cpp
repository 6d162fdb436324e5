#include "stncalls/sqlite_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "common/format.h"
#include "common/user_notes.h"
#include "stncalls/messages.h"
#include "stncalls/schema.h"
#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

// A path as the file: URI takes it: ?, # and % written as %XX.
std::string UriPath(const std::string& path) {
  std::string out;
  for (char c : path)
    if (c == '?' || c == '#' || c == '%')
      out += common::Format("%%%02X", static_cast<unsigned char>(c));
    else
      out += c;
  return out;
}

// How long an import waits for another writer of the same file.
constexpr int kBusyTimeoutMs = 10 * 60 * 1000;
constexpr int kWalRetryMs = 10;
// Virtual machine steps between two looks of the progress line (well under a tenth of a second).
constexpr int kTickSteps = 200000;

class Statement {
 public:
  Statement() = default;
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Prepare(sqlite3* db, const std::string& sql) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    return sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) == SQLITE_OK;
  }
  sqlite3_stmt* get() const { return stmt_; }
  // The text is used as it is, so it must stay until the statement has run.
  void Text(int i, const std::string& v) {
    sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
  }
  void Int(int i, int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
  // One step that returns no row; the statement is reset for the next.
  bool Run() {
    const int rc = sqlite3_step(stmt_);
    sqlite3_reset(stmt_);
    return rc == SQLITE_DONE;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

class SqliteStore : public Store {
 public:
  // The connection ends when the statements kept below are finalized.
  ~SqliteStore() override {
    if (db_) sqlite3_close_v2(db_);
  }

  // One thread uses the connection, so SQLite keeps no mutexes for it. A
  // store of a newer program is refused before anything is changed in it.
  // The write-ahead log and its index stay after the import, owned by the
  // store's writer, so a reader never makes them; the log is emptied at the
  // end, so a reader does not read it through.
  bool Open(const std::string& path, int version) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
      return OpenFailed();
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_progress_handler(db_, kTickSteps, TickFrom, this);
    if (!ByteCollation() || !RowCounter()) return Failed();
    int persist = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    const int seen = SchemaVersion();
    if (seen > kSchemaVersion) return Newer(seen);
    return IntoWal() && Exec("PRAGMA synchronous=NORMAL") && Exec("PRAGMA journal_size_limit=0") &&
           Exec("PRAGMA foreign_keys=ON") && Migrate(version);
  }

  // A store in WAL mode whose log is not there (no import has it open, and
  // none left it) is read as it stands, so the reader makes no file beside it.
  bool OpenToRead(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
      reason_ = Shown("нет хранилища; сначала импортируйте звонки: stncalls import ФАЙЛ..."_cp);
      return false;
    }
    const bool logThere = std::filesystem::exists(path + "-wal", ec) && std::filesystem::exists(path + "-shm", ec);
    const std::string uri = "file:" + UriPath(path) + (logThere ? "?mode=ro" : "?mode=ro&immutable=1");
    if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
      return OpenFailed();
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (!ByteCollation()) return Failed();
    const int seen = SchemaVersion();
    if (seen > kSchemaVersion) return Newer(seen);
    if (seen <= 0) {
      reason_ = seen < 0 ? sqlite3_errmsg(db_) : Shown("не хранилище звонков stncalls"_cp);
      return false;
    }
    return true;
  }

  bool Begin(const std::string& exchange) override {
    Statement add, find;
    if (!Exec("BEGIN IMMEDIATE") || !Exec(kTallyTable) || !Exec("DELETE FROM tallied") ||
        !Prepared(stage_, kTallyCall) ||
        !Prepared(add, "INSERT INTO exchanges (name) VALUES ($1) ON CONFLICT DO NOTHING") ||
        !Prepared(find, "SELECT id FROM exchanges WHERE name = $1"))
      return false;
    add.Text(1, exchange);
    find.Text(1, exchange);
    if (!add.Run()) return Failed("exchanges");
    if (sqlite3_step(find.get()) != SQLITE_ROW) return Failed("exchanges");
    exchangeId_ = sqlite3_column_int64(find.get(), 0);
    return true;
  }

  bool StartFile() override {
    toCount_ = 0;
    return Exec("DELETE FROM tallied");
  }

  bool Stage(const Call& c) override {
    stage_.Text(1, c.Started);
    stage_.Int(2, offsets_.For(c.Started));
    stage_.Int(3, c.Duration);
    stage_.Int(4, c.Extension);
    stage_.Text(5, c.ProgramNumber);
    stage_.Text(6, c.Station);
    stage_.Int(7, c.Trunk);
    stage_.Text(8, c.Number);
    return stage_.Run() || Failed("staged");
  }

  bool OtherNumberWidth(int width, int& other) override {
    Statement q;
    if (!Prepared(q, kOtherNumberWidth)) return false;
    q.Int(1, exchangeId_);
    q.Int(2, width);
    const int rc = sqlite3_step(q.get());
    other = rc == SQLITE_ROW ? sqlite3_column_int(q.get(), 0) : 0;
    return rc == SQLITE_ROW || rc == SQLITE_DONE || Failed("imports");
  }

  // The share of the first statement's rows done goes to the ticker as they go.
  bool FinishFile(const std::string& file, int numberWidth, int64_t staged, int64_t& added) override {
    Statement count, first, repeats, log;
    if (!Prepared(count, kCountTallied) || !Prepared(first, kAddTallied) || !Prepared(repeats, kAddTalliedRepeats))
      return false;
    count.Int(1, exchangeId_);
    if (sqlite3_step(count.get()) != SQLITE_ROW) return Failed("tallied");
    toCount_ = sqlite3_column_int64(count.get(), 0);
    counted_ = 0;
    first.Int(1, exchangeId_);
    if (!first.Run()) return Failed("calls");
    counted_ = toCount_;  // the rest of the file is its rare repeats
    Tick(1.0);
    added = sqlite3_changes64(db_);
    repeats.Int(1, exchangeId_);
    if (!repeats.Run()) return Failed("calls");
    added += sqlite3_changes64(db_);
    if (!Prepared(log, kLogImport)) return false;
    log.Int(1, exchangeId_);
    log.Text(2, file);
    const std::string now = common::StampNow();
    log.Text(3, now);
    log.Int(4, staged);
    log.Int(5, added);
    log.Int(6, numberWidth);
    return (log.Run() || Failed("imports")) && Exec("DELETE FROM tallied");
  }

  bool Commit() override {
    toCount_ = 0;
    return Exec("COMMIT");
  }

  bool Select(const std::string& sql, const std::vector<std::string>& params, const RowSink& each) override {
    Statement q;
    if (!Prepared(q, sql)) return false;
    for (std::size_t i = 0; i < params.size(); ++i) q.Text(static_cast<int>(i) + 1, params[i]);
    SqlRow row(static_cast<std::size_t>(sqlite3_column_count(q.get())));
    int rc;
    while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
      for (std::size_t i = 0; i < row.size(); ++i) {
        const unsigned char* t = sqlite3_column_text(q.get(), static_cast<int>(i));
        row[i].assign(t ? reinterpret_cast<const char*>(t) : "");
      }
      if (!each(row)) return false;
    }
    return rc == SQLITE_DONE || Failed("query");
  }

  bool Prune(const std::string& exchange, const std::string& before, int64_t& removed) override {
    removed = 0;
    Statement which, cut, log;
    if (!Exec("BEGIN IMMEDIATE")) return false;
    const bool ok = Prepared(which, kPrunedExchanges) && Prepared(cut, kPruneCalls) && Prepared(log, kRecordPrune) &&
                    PruneEach(which, cut, log, exchange, before, removed) && Exec("COMMIT");
    if (!ok) Exec("ROLLBACK");
    return ok;
  }

  int SchemaVersion() override {
    Statement q;
    if (!Prepared(q, "PRAGMA user_version") || sqlite3_step(q.get()) != SQLITE_ROW) return -1;
    return sqlite3_column_int(q.get(), 0);
  }

 private:
  bool Failed(const std::string& what = "") {
    reason_ = (what.empty() ? "" : what + ": ") + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    return false;
  }
  // The system's reason when there is one (a folder missing, no right to it).
  bool OpenFailed() {
    const int error = db_ ? sqlite3_system_errno(db_) : 0;
    if (error == 0) return Failed();
    reason_ = SystemReason(error);
    return false;
  }
  bool Exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK) return true;
    reason_ = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    return false;
  }
  // A new file is put into WAL mode by the first of several imports that
  // open it at once; the change takes the file alone and does not wait for
  // the others through the busy timeout, so it is tried again here.
  bool IntoWal() {
    for (int waited = 0;; waited += kWalRetryMs) {
      const int rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) return true;
      if (rc != SQLITE_BUSY || waited >= kBusyTimeoutMs) return Failed("journal_mode");
      sqlite3_sleep(kWalRetryMs);
    }
  }
  bool Prepared(Statement& s, const std::string& sql) { return s.Prepare(db_, sql) || Failed("SQL"); }

  bool PruneEach(Statement& which, Statement& cut, Statement& log, const std::string& exchange,
                 const std::string& before, int64_t& removed) {
    which.Text(1, exchange);
    std::vector<int64_t> ids;
    int rc;
    while ((rc = sqlite3_step(which.get())) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(which.get(), 0));
    if (rc != SQLITE_DONE) return Failed("exchanges");
    if (ids.empty()) return NoExchange(exchange);
    const std::string now = common::StampNow();
    for (int64_t id : ids) {
      cut.Int(1, id);
      cut.Text(2, before);
      if (!cut.Run()) return Failed("calls");
      const int64_t n = sqlite3_changes64(db_);
      removed += n;
      log.Int(1, id);
      log.Text(2, before);
      log.Text(3, now);
      log.Int(4, n);
      if (!log.Run()) return Failed("prunes");
    }
    return true;
  }

  // The steps from the store's version to the target in one transaction;
  // a store from a newer program is refused. A store that is up to date is
  // not locked, so a report reads while an import writes.
  bool Migrate(int target) {
    const int seen = SchemaVersion();
    if (seen == target) return true;
    if (seen > kSchemaVersion) return Newer(seen);
    if (!Exec("BEGIN IMMEDIATE")) return false;
    const int current = SchemaVersion();
    if (current > kSchemaVersion) {
      Exec("ROLLBACK");
      return Newer(current);
    }
    for (int v = current + 1; v <= target; ++v) {
      for (const std::string& sql : MigrationStep(v, Dialect::Sqlite))
        if (!Exec(sql)) {
          Exec("ROLLBACK");
          return false;
        }
      if (!Exec("PRAGMA user_version = " + std::to_string(v))) return false;
    }
    return Exec("COMMIT");
  }

  bool Newer(int version) {
    reason_ = NewerSchemaReason(version);
    return false;
  }

  // COLLATE "C" orders texts by their bytes, as PostgreSQL's collation of
  // that name does (SQLite's own BINARY under the name the SQL shares).
  bool ByteCollation() {
    return sqlite3_create_collation_v2(db_, "C", SQLITE_UTF8, nullptr, CompareBytes, nullptr) == SQLITE_OK;
  }
  static int CompareBytes(void*, int an, const void* a, int bn, const void* b) {
    const int c = std::memcmp(a, b, static_cast<std::size_t>(std::min(an, bn)));
    return c != 0 ? c : an - bn;
  }

  static int TickFrom(void* store) {
    const auto* self = static_cast<SqliteStore*>(store);
    self->Tick(self->toCount_ > 0
                   ? std::min(1.0, static_cast<double>(self->counted_) / static_cast<double>(self->toCount_))
                   : -1.0);
    return 0;  // go on
  }

  // stncalls_counted(x) is x, and counts the row it was taken for.
  bool RowCounter() {
    return sqlite3_create_function(db_, "stncalls_counted", 1, SQLITE_UTF8, this, CountRow, nullptr, nullptr) ==
           SQLITE_OK;
  }
  static void CountRow(sqlite3_context* context, int, sqlite3_value** value) {
    ++static_cast<SqliteStore*>(sqlite3_user_data(context))->counted_;
    sqlite3_result_value(context, value[0]);
  }

  sqlite3* db_ = nullptr;
  Statement stage_;
  int64_t exchangeId_ = 0;
  ZoneOffsets offsets_;
  // The rows a statement is to go through (0: not told) and those it has.
  int64_t toCount_ = 0, counted_ = 0;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, int version, std::string& reason) {
  auto store = std::make_unique<SqliteStore>();
  if (!(version == 0 ? store->OpenToRead(path) : store->Open(path, version))) {
    reason = store->Reason();
    return nullptr;
  }
  return store;
}

}  // namespace kvt::stncalls

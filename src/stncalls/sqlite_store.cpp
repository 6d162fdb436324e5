#include "stncalls/sqlite_store.h"

#include <sqlite3.h>

#include "common/user_notes.h"
#include "stncalls/schema.h"

namespace kvt::stncalls {

namespace {

// How long an import waits for another writer of the same file.
constexpr int kBusyTimeoutMs = 10 * 60 * 1000;
constexpr int kWalRetryMs = 10;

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

  // One thread uses the connection, so SQLite keeps no mutexes for it.
  bool Open(const std::string& path, int version) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
      return Failed(path);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    return IntoWal() && Exec("PRAGMA synchronous=NORMAL") && Exec("PRAGMA foreign_keys=ON") && Migrate(version);
  }

  bool Begin() override {
    return Exec("BEGIN IMMEDIATE") && Exec(StagingTable(Dialect::Sqlite)) && Exec("DELETE FROM staged") &&
           Prepared(stage_, std::string("INSERT INTO ") + kStageColumns + " VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9)");
  }

  bool StartFile(const std::string& exchange) override {
    seq_ = 0;
    Statement add, find;
    if (!Prepared(add, "INSERT INTO exchanges (name) VALUES ($1) ON CONFLICT DO NOTHING") ||
        !Prepared(find, "SELECT id FROM exchanges WHERE name = $1"))
      return false;
    add.Text(1, exchange);
    find.Text(1, exchange);
    if (!add.Run()) return Failed("exchanges");
    if (sqlite3_step(find.get()) != SQLITE_ROW) return Failed("exchanges");
    exchangeId_ = sqlite3_column_int64(find.get(), 0);
    return Exec("DELETE FROM staged");
  }

  bool Stage(const Call& c) override {
    stage_.Int(1, ++seq_);
    stage_.Text(2, c.Started);
    stage_.Int(3, offsets_.For(c.Started));
    stage_.Int(4, c.Duration);
    stage_.Int(5, c.Extension);
    stage_.Text(6, c.ProgramNumber);
    stage_.Text(7, c.Station);
    stage_.Int(8, c.Trunk);
    stage_.Text(9, c.Number);
    return stage_.Run() || Failed("staged");
  }

  bool FinishFile(const std::string& file, int64_t staged, int64_t& added) override {
    Statement insert, log;
    if (!Prepared(insert, kAddStaged)) return false;
    insert.Int(1, exchangeId_);
    if (!insert.Run()) return Failed("calls");
    added = sqlite3_changes64(db_);
    if (!Prepared(log,
                  "INSERT INTO imports (exchange_id, file, imported_at, records, added)"
                  " VALUES ($1, $2, $3, $4, $5)"))
      return false;
    log.Int(1, exchangeId_);
    log.Text(2, file);
    const std::string now = common::StampNow();
    log.Text(3, now);
    log.Int(4, staged);
    log.Int(5, added);
    return (log.Run() || Failed("imports")) && Exec("DELETE FROM staged");
  }

  bool Commit() override { return Exec("COMMIT"); }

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
  bool Failed(const std::string& what) {
    reason_ = what + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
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

  sqlite3* db_ = nullptr;
  Statement stage_;
  int64_t exchangeId_ = 0;
  int64_t seq_ = 0;
  ZoneOffsets offsets_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, int version, std::string& reason) {
  auto store = std::make_unique<SqliteStore>();
  if (!store->Open(path, version)) {
    reason = path + ": " + store->Reason();
    return nullptr;
  }
  return store;
}

}  // namespace kvt::stncalls

#include "stncalls/pg_store.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <vector>

#include "common/user_notes.h"
#include "stncalls/messages.h"
#include "stncalls/schema.h"
#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

// Rows staged by one statement; each has kStagedColumns parameters.
constexpr int kRowsPerInsert = 1000;
constexpr int kTickMs = 250;
// The advisory lock the schema's migration holds (any number of the suite's own).
constexpr const char kMigrationLock[] = "SELECT pg_advisory_xact_lock(251025)";

class Result {
 public:
  explicit Result(PGresult* r) : r_(r) {}
  ~Result() { PQclear(r_); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  PGresult* get() const { return r_; }
  bool Ok() const {
    const ExecStatusType s = PQresultStatus(r_);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
  }

 private:
  PGresult* r_;
};

std::string InsertValues(int rows) {
  std::string sql = std::string("INSERT INTO ") + kStageColumns + " VALUES ";
  for (int r = 0; r < rows; ++r) {
    sql += r ? ",(" : "(";
    for (int c = 1; c <= kStagedColumns; ++c)
      sql += "$" + std::to_string(r * kStagedColumns + c) + (c < kStagedColumns ? "," : ")");
  }
  return sql;
}

class PgStore : public Store {
 public:
  ~PgStore() override {
    if (conn_) PQfinish(conn_);
  }

  // version 0: read only, the schema as it is.
  bool Open(const std::string& uri, int version) {
    conn_ = PQconnectdb(uri.c_str());
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) return Failed();
    if (!Exec("SET client_min_messages = warning")) return false;
    if (version > 0) return Migrate(version);
    if (!Exec("SET default_transaction_read_only = on")) return false;
    const int seen = SchemaVersion();
    if (seen > kSchemaVersion) {
      reason_ = NewerSchemaReason(seen);
      return false;
    }
    if (seen <= 0) reason_ = Shown("нет хранилища; сначала импортируйте звонки: stncalls import ФАЙЛ..."_cp);
    return seen > 0;
  }

  // The exchange's row stays locked to the end of the import: a second
  // import of the same exchange waits for this one before it opens a file,
  // so a download into the file never waits for an import that waits.
  bool Begin(const std::string& exchange) override {
    if (!Exec("BEGIN") || !Exec(StagingTable(Dialect::Postgres)) || !Exec("DELETE FROM staged") ||
        !Prepare("stage_rows", InsertValues(kRowsPerInsert)))
      return false;
    Result id(Query("INSERT INTO exchanges (name) VALUES ($1) ON CONFLICT DO NOTHING", {exchange}));
    if (!id.Ok()) return Failed();
    Result row(Query("SELECT id FROM exchanges WHERE name = $1 FOR UPDATE", {exchange}));
    if (!row.Ok() || PQntuples(row.get()) != 1) return Failed();
    exchangeId_ = PQgetvalue(row.get(), 0, 0);
    return true;
  }

  bool StartFile() override {
    seq_ = 0;
    return Exec("DELETE FROM staged");
  }

  bool Stage(const Call& c) override {
    const std::string values[kStagedColumns] = {std::to_string(++seq_),
                                                c.Started,
                                                std::to_string(offsets_.For(c.Started)),
                                                std::to_string(c.Duration),
                                                std::to_string(c.Extension),
                                                c.ProgramNumber,
                                                c.Station,
                                                std::to_string(c.Trunk),
                                                c.Number};
    for (const std::string& v : values) pending_.push_back(v);
    return pending_.size() < static_cast<std::size_t>(kRowsPerInsert * kStagedColumns) || Flush();
  }

  bool OtherNumberWidth(int width, int& other) override {
    Result q(Query(kOtherNumberWidth, {exchangeId_, std::to_string(width)}));
    if (!q.Ok()) return Failed();
    other = PQntuples(q.get()) == 1 ? std::stoi(PQgetvalue(q.get(), 0, 0)) : 0;
    return true;
  }

  bool FinishFile(const std::string& file, int numberWidth, int64_t staged, int64_t& added) override {
    if (!Flush()) return false;
    Result insert(Waited(kAddStaged, {exchangeId_}));
    if (!insert.Ok()) return Failed();
    added = std::stoll(PQcmdTuples(insert.get()));
    Result log(Query(kLogImport, {exchangeId_, file, common::StampNow(), std::to_string(staged), std::to_string(added),
                                  std::to_string(numberWidth)}));
    return (log.Ok() || Failed()) && Exec("DELETE FROM staged");
  }

  bool Commit() override {
    Result r(Waited("COMMIT", {}));
    return r.Ok() || Failed();
  }

  bool Report(const ReportFilter& f, GroupBy by, std::vector<ReportRow>& rows) override {
    std::vector<std::string> params = {f.From.empty() ? std::string("0000") : f.From,
                                       f.To.empty() ? std::string("9999") : f.To + " 23:59:59"};
    if (!f.Exchange.empty()) params.push_back(f.Exchange);
    Result q(Query(ReportQuery(by, !f.Exchange.empty(), Dialect::Postgres), params));
    if (!q.Ok()) return Failed();
    for (int i = 0; i < PQntuples(q.get()); ++i)
      rows.push_back(
          {PQgetvalue(q.get(), i, 0), std::stoll(PQgetvalue(q.get(), i, 1)), std::stoll(PQgetvalue(q.get(), i, 2))});
    return true;
  }

  bool Rows(const std::string& sql, const std::vector<std::string>& params,
            std::vector<std::vector<std::string>>& rows) override {
    Result q(Query(sql, params));
    if (!q.Ok()) return Failed();
    for (int i = 0; i < PQntuples(q.get()); ++i) {
      std::vector<std::string>& row = rows.emplace_back();
      for (int c = 0; c < PQnfields(q.get()); ++c) row.emplace_back(PQgetvalue(q.get(), i, c));
    }
    return true;
  }

  const char* ByteOrder() const override { return " COLLATE \"C\""; }

  int SchemaVersion() override {
    Result q(PQexec(conn_, "SELECT coalesce(max(version), 0) FROM schema_version"));
    return q.Ok() && PQntuples(q.get()) == 1 ? std::stoi(PQgetvalue(q.get(), 0, 0)) : -1;
  }

 private:
  bool Failed() {
    reason_ = conn_ ? PQerrorMessage(conn_) : "out of memory";
    while (!reason_.empty() && (reason_.back() == '\n' || reason_.back() == ' ')) reason_.pop_back();
    return false;
  }
  bool Exec(const char* sql) {
    Result r(PQexec(conn_, sql));
    return r.Ok() || Failed();
  }
  bool Exec(const std::string& sql) { return Exec(sql.c_str()); }
  bool Prepare(const char* name, const std::string& sql) {
    Result r(PQprepare(conn_, name, sql.c_str(), 0, nullptr));
    return r.Ok() || Failed();
  }
  PGresult* Query(const std::string& sql, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    return PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr,
                        0);
  }

  // A statement whose end is waited for a quarter of a second at a time,
  // the ticker called between; its last result.
  PGresult* Waited(const std::string& sql, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    if (!PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                           nullptr, 0))
      return nullptr;
    while (PQisBusy(conn_)) {
      pollfd p{PQsocket(conn_), POLLIN, 0};
      if (poll(&p, 1, kTickMs) < 0 && errno != EINTR) break;
      if (!PQconsumeInput(conn_)) break;
      Tick();
    }
    PGresult* last = nullptr;
    while (PGresult* r = PQgetResult(conn_)) {
      PQclear(last);
      last = r;
    }
    return last;
  }

  // The staged rows go out a thousand at a time, the rest by a statement
  // of their own size.
  bool Flush() {
    const int rows = static_cast<int>(pending_.size() / kStagedColumns);
    if (rows == 0) return true;
    std::vector<const char*> values;
    for (const std::string& p : pending_) values.push_back(p.c_str());
    PGresult* r =
        rows == kRowsPerInsert
            ? PQexecPrepared(conn_, "stage_rows", static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0)
            : PQexecParams(conn_, InsertValues(rows).c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                           nullptr, nullptr, 0);
    Result result(r);
    pending_.clear();
    return result.Ok() || Failed();
  }

  // As in SQLite; the first look fails harmlessly on a new database.
  bool Migrate(int target) {
    const int seen = SchemaVersion();
    if (seen == target) return true;
    if (seen > kSchemaVersion) {
      reason_ = NewerSchemaReason(seen);
      return false;
    }
    if (!Exec("BEGIN") || !Exec(kMigrationLock) ||
        !Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"))
      return false;
    const int current = SchemaVersion();
    if (current < 0) return Failed();
    if (current > kSchemaVersion) {
      Exec("ROLLBACK");
      reason_ = NewerSchemaReason(current);
      return false;
    }
    for (int v = current + 1; v <= target; ++v) {
      for (const std::string& sql : MigrationStep(v, Dialect::Postgres))
        if (!Exec(sql)) return false;
      Result set(Query("DELETE FROM schema_version", {}));
      Result put(Query("INSERT INTO schema_version (version) VALUES ($1)", {std::to_string(v)}));
      if (!set.Ok() || !put.Ok()) return Failed();
    }
    return Exec("COMMIT");
  }

  PGconn* conn_ = nullptr;
  std::string exchangeId_;
  int64_t seq_ = 0;
  std::vector<std::string> pending_;
  ZoneOffsets offsets_;
};

}  // namespace

std::unique_ptr<Store> OpenPgStore(const std::string& uri, int version, std::string& reason) {
  auto store = std::make_unique<PgStore>();
  if (!store->Open(uri, version)) {
    reason = store->Reason();
    return nullptr;
  }
  return store;
}

}  // namespace kvt::stncalls

#include "stncalls/pg_store.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <vector>

#include "common/user_notes.h"
#include "stncalls/messages.h"
#include "stncalls/occurrences.h"
#include "stncalls/schema.h"
#include "stncalls/sorted_lines.h"
#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

// Bytes of rows sent to the server at a time: a chunk the socket's buffer
// holds at once, so the next one is made while the server takes this one.
constexpr std::size_t kCopyChunk = 16 * 1024;
constexpr int kTickMs = 250;
// Rows a query's cursor hands over at a time.
constexpr int kRowsPerFetch = 5000;
constexpr const char kFetch[] = "FETCH 5000 FROM stncalls_rows";
// The advisory lock the schema's migration holds (any number of the suite's own).
constexpr const char kMigrationLock[] = "SELECT pg_advisory_xact_lock(251025)";
// Every transaction reads what others committed before each of its
// statements, whatever the database's default: an import that waited for
// another's turn on its exchange must see the calls that one stored.
constexpr const char kBegin[] = "BEGIN ISOLATION LEVEL READ COMMITTED";

// Owns one PGresult. A null one, which libpq gives when memory runs out, counts as failed: its
// status reads as a fatal error, and PQclear ignores it.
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

// A field in COPY's text form: backslash, tab and line ends escaped.
void CopyField(const std::string& v, std::string& out) {
  for (char c : v) {
    if (c == '\\' || c == '\t' || c == '\n' || c == '\r') {
      out += '\\';
      out += c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : '\\';
    } else {
      out += c;
    }
  }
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
    if (!Exec(kBegin) || !Exec(kStagingTable) || !Exec("TRUNCATE staged")) return false;
    Result id(Query("INSERT INTO exchanges (name) VALUES ($1) ON CONFLICT DO NOTHING", {exchange}));
    if (!id.Ok()) return Failed();
    Result row(Query("SELECT id FROM exchanges WHERE name = $1 FOR UPDATE", {exchange}));
    if (!row.Ok() || PQntuples(row.get()) != 1) return Failed();
    exchangeId_ = PQgetvalue(row.get(), 0, 0);
    return true;
  }

  // A file's calls go straight into the calls table while none of them can
  // meet a call already there (each starts after the exchange's latest one
  // and not before its pruned day) and each is numbered among its equals as
  // it comes; from the first that cannot, the rest is staged.
  bool StartFile() override {
    Result q(Query(kLatestCall, {exchangeId_}));
    if (!q.Ok() || PQntuples(q.get()) != 1) return Failed();
    latest_ = PQgetvalue(q.get(), 0, 0);
    prunedBefore_ = PQgetvalue(q.get(), 0, 1);
    occurrences_.Clear();
    straight_ = true;
    copied_ = staged_ = 0;
    days_.clear();
    return Exec("TRUNCATE staged");
  }

  bool Stage(const Call& c) override {
    const int occurrence = straight_ && c.Started > latest_ && c.Started >= prunedBefore_ ? occurrences_.Next(c) : 0;
    if (occurrence == 0 && straight_) {
      straight_ = false;
      if (!EndCopy()) return false;
    }
    if (!copying_ && !StartCopy(straight_ ? kCallColumns : kStageColumns)) return false;
    if (straight_) {
      // In the key's order, so the calls table's indexes grow at their ends.
      std::string line = exchangeId_ + '\t';
      AddRow(c, line);
      line += '\t' + std::to_string(occurrence) + '\n';
      sorted_.Put(std::move(line), pending_);
      ++copied_;
    } else {
      AddRow(c, pending_);
      pending_ += '\n';
      ++staged_;
      ++days_[c.Started.substr(0, 10)];
    }
    return pending_.size() < kCopyChunk || Flush();
  }

  bool OtherNumberWidth(int width, int& other) override {
    Result q(Query(kOtherNumberWidth, {exchangeId_, std::to_string(width)}));
    if (!q.Ok()) return Failed();
    other = PQntuples(q.get()) == 1 ? std::stoi(PQgetvalue(q.get(), 0, 0)) : 0;
    return true;
  }

  bool FinishFile(const std::string& file, int numberWidth, int64_t staged, int64_t& added) override {
    if (!EndCopy()) return false;
    added = copied_;
    if (staged_ > 0 && !AddStagedDays(added)) return false;
    Result log(Query(kLogImport, {exchangeId_, file, common::StampNow(), std::to_string(staged), std::to_string(added),
                                  std::to_string(numberWidth)}));
    return (log.Ok() || Failed()) && Exec("TRUNCATE staged");
  }

  bool Commit() override {
    Result r(Waited("COMMIT", {}));
    return r.Ok() || Failed();
  }

  // Through a cursor, a batch of rows at a time, so the client's memory
  // stays flat however many rows the query gives.
  bool Select(const std::string& sql, const std::vector<std::string>& params, const RowSink& each) override {
    if (!Exec(kBegin)) return false;
    Result declare(Query("DECLARE stncalls_rows NO SCROLL CURSOR FOR " + sql, params));
    bool ok = declare.Ok() || Failed();
    SqlRow row;
    for (int got = kRowsPerFetch; ok && got == kRowsPerFetch;) {
      Result batch(PQexec(conn_, kFetch));
      ok = batch.Ok() || Failed();
      got = ok ? PQntuples(batch.get()) : 0;
      row.resize(static_cast<std::size_t>(PQnfields(batch.get())));
      for (int i = 0; ok && i < got; ++i) {
        for (std::size_t c = 0; c < row.size(); ++c) row[c].assign(PQgetvalue(batch.get(), i, static_cast<int>(c)));
        ok = each(row);
      }
    }
    return ok ? Exec("COMMIT") : Undone();
  }

  // The exchanges' rows are locked in the order of their ids, as an import
  // locks its exchange, so an import and a prune of one exchange take turns.
  bool Prune(const std::string& exchange, const std::string& before, int64_t& removed) override {
    removed = 0;
    if (!Exec(kBegin)) return false;
    return (PruneEach(exchange, before, removed) && Exec("COMMIT")) || Undone();
  }

  // Gives 0 for an empty version table and -1 when the query fails, as it does without the table.
  // Inside a transaction that failure would abort the transaction, so Migrate creates the table
  // before asking again.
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
  PGresult* Query(const std::string& sql, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    return PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr,
                        0);
  }

  // A statement whose end is waited for a quarter of a second at a time,
  // the ticker called between with the share done before the statement
  // (negative for none); its last result.
  PGresult* Waited(const std::string& sql, const std::vector<std::string>& params, double share = -1) {
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    if (!PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                           nullptr, 0))
      return nullptr;
    return Waited(share);
  }
  // The last result of what was sent, waited for as above.
  PGresult* Waited(double share = -1) {
    while (PQisBusy(conn_)) {
      pollfd p{PQsocket(conn_), POLLIN, 0};
      if (poll(&p, 1, kTickMs) < 0 && errno != EINTR) break;
      if (!PQconsumeInput(conn_)) break;
      Tick(share);
    }
    PGresult* last = nullptr;
    while (PGresult* r = PQgetResult(conn_)) {
      PQclear(last);
      last = r;
    }
    return last;
  }

  // Rolls back after a failure, keeping its reason; false.
  bool Undone() {
    const std::string why = reason_;
    Exec("ROLLBACK");
    reason_ = why;
    return false;
  }

  bool PruneEach(const std::string& exchange, const std::string& before, int64_t& removed) {
    Result which(Query(std::string(kPrunedExchanges) + " FOR UPDATE", {exchange}));
    if (!which.Ok()) return Failed();
    if (PQntuples(which.get()) == 0) return NoExchange(exchange);
    const std::string now = common::StampNow();
    for (int i = 0; i < PQntuples(which.get()); ++i) {
      const std::string id = PQgetvalue(which.get(), i, 0);
      Result cut(Query(kPruneCalls, {id, before}));
      if (!cut.Ok()) return Failed();
      const std::string n = PQcmdTuples(cut.get());
      removed += std::stoll(n);
      Result log(Query(kRecordPrune, {id, before, now, n}));
      if (!log.Ok()) return Failed();
    }
    return true;
  }

  // The staged calls go in a range of days at a time, and the share of
  // them done goes to the ticker after each range.
  bool AddStagedDays(int64_t& added) {
    int64_t done = 0;
    for (const DayRange& r : StagedRanges(days_, staged_)) {
      const double before = static_cast<double>(done) / static_cast<double>(staged_);
      Result insert(copied_ > 0 ? Waited(kAddStagedAfterCopied, {exchangeId_, r.From, r.To, latest_}, before)
                                : Waited(kAddStaged, {exchangeId_, r.From, r.To}, before));
      if (!insert.Ok()) return Failed();
      added += std::stoll(PQcmdTuples(insert.get()));
      done += r.Calls;
      Tick(static_cast<double>(done) / static_cast<double>(staged_));
    }
    return true;
  }

  // The rows go to the server by COPY, a chunk at a time: one into the
  // calls table and one into the staging table at most a file.
  bool StartCopy(const char* into) {
    Result r(PQexec(conn_, (std::string("COPY ") + into + " FROM STDIN").c_str()));
    if (PQresultStatus(r.get()) != PGRES_COPY_IN) return Failed();
    copying_ = true;
    return true;
  }
  // The call's fields from its start to its number, as the staging table's columns.
  void AddRow(const Call& c, std::string& out) {
    const std::string values[kStagedColumns] = {c.Started,
                                                std::to_string(offsets_.For(c.Started)),
                                                std::to_string(c.Duration),
                                                std::to_string(c.Extension),
                                                c.ProgramNumber,
                                                c.Station,
                                                std::to_string(c.Trunk),
                                                c.Number};
    for (int i = 0; i < kStagedColumns; ++i) {
      if (i > 0) out += '\t';
      CopyField(values[i], out);
    }
  }
  bool Flush() {
    const bool sent = pending_.empty() || PQputCopyData(conn_, pending_.data(), static_cast<int>(pending_.size())) == 1;
    pending_.clear();
    return sent || Failed();
  }
  // The COPY's end and the server's word on it; true when nothing was staged.
  bool EndCopy() {
    if (!copying_) return true;
    copying_ = false;
    sorted_.Drain(pending_);
    const bool sent = Flush() && PQputCopyEnd(conn_, nullptr) == 1;
    Result last(Waited());
    return (sent && last.Ok()) || Failed();
  }

  // As in SQLite; the first look fails harmlessly on a new database.
  bool Migrate(int target) {
    const int seen = SchemaVersion();
    if (seen == target) return true;
    if (seen > kSchemaVersion) {
      reason_ = NewerSchemaReason(seen);
      return false;
    }
    if (!Exec(kBegin) || !Exec(kMigrationLock) ||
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
  bool copying_ = false;
  std::string pending_;
  // The file's calls so far go straight into the calls table.
  bool straight_ = false;
  std::string latest_, prunedBefore_;  // of the exchange before the file
  Occurrences occurrences_;
  SortedLines sorted_;  // the lines of calls put in straight, not yet sent
  int64_t copied_ = 0, staged_ = 0;
  std::map<std::string, int64_t> days_;  // the staged calls of each day
  ZoneOffsets offsets_;
};

}  // namespace

// Each range reads the staging table through once more, so there are few.
std::vector<DayRange> StagedRanges(const std::map<std::string, int64_t>& days, int64_t staged) {
  constexpr int64_t kMostRanges = 5, kLeastCalls = 250000;
  const int64_t perRange = std::max(kLeastCalls, (staged + kMostRanges - 1) / kMostRanges);
  std::vector<DayRange> ranges;
  DayRange r;
  for (auto day = days.begin(); day != days.end();) {
    r.Calls += day->second;
    ++day;
    if (day != days.end() && r.Calls < perRange) continue;
    r.To = day == days.end() ? "" : day->first;
    ranges.push_back(r);
    r = {r.To, "", 0};
  }
  return ranges;
}

std::unique_ptr<Store> OpenPgStore(const std::string& uri, int version, std::string& reason) {
  auto store = std::make_unique<PgStore>();
  if (!store->Open(uri, version)) {
    reason = store->Reason();
    return nullptr;
  }
  return store;
}

}  // namespace kvt::stncalls

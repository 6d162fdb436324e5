#include "stncalls/query.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "common/format.h"

namespace kvt::stncalls {

namespace {

// A grouping in SQL: the exchange column (the exchanges kept apart, or ''),
// the group's text, and the order that brings each group's rows together;
// texts in the order of their bytes on both engines (COLLATE "C"), whatever
// a server's collation.
struct GroupSql {
  const char* Exchange;
  const char* Label;
  const char* Order;
  const char* Sorted = nullptr;  // the order with the texts' byte order, when it has texts
};

const GroupSql& SqlOf(GroupBy by) {
  static const GroupSql kGroups[] = {
      {"e.name", "CAST(c.extension AS TEXT)", "e.id, c.extension"},
      // 307 for station 3 of linked stations, or 07 alone
      {"e.name", "c.station || CASE WHEN c.trunk < 10 THEN '0' ELSE '' END || CAST(c.trunk AS TEXT)",
       "e.id, c.station, c.trunk", "e.id, c.station COLLATE \"C\", c.trunk"},
      {"''", "c.number", "c.number", "c.number COLLATE \"C\""},
      {"''", "substr(c.started, 1, 10)", "substr(c.started, 1, 10)"},
      {"''", "substr(c.started, 12, 2)", "substr(c.started, 12, 2)"},
      {"''", "substr(c.started, 1, 7)", "substr(c.started, 1, 7)"},
      {"''", "substr(c.started, 1, 10)", "substr(c.started, 1, 10)"},  // days, folded into weeks here
      {"''", "e.name", "e.id"},
      // 1234 (25): the program number users dial, the extension beside it; the extension alone on model 1
      {"e.name",
       "CASE WHEN trim(c.program_number) = '' THEN CAST(c.extension AS TEXT)"
       " ELSE trim(c.program_number) || ' (' || CAST(c.extension AS TEXT) || ')' END",
       "e.id, c.program_number, c.extension", "e.id, c.program_number COLLATE \"C\", c.extension"},
  };
  return kGroups[static_cast<int>(by)];
}

constexpr const char kFrom[] = " FROM calls c JOIN exchanges e ON e.id = c.exchange_id WHERE ";

std::string Param(std::vector<std::string>& params, std::string value) {
  params.push_back(std::move(value));
  return "$" + std::to_string(params.size());
}

std::string IntParam(std::vector<std::string>& params, int64_t value) {
  return "CAST(" + Param(params, std::to_string(value)) + " AS INTEGER)";
}

// The whole groups as the store sums them, or (with costs) each call.
std::string GroupedSql(GroupBy by, const CallFilter& f, bool eachCall, std::vector<std::string>& params) {
  const GroupSql& g = SqlOf(by);
  const std::string head = std::string("SELECT ") + g.Exchange + ", " + g.Label;
  const char* sorted = g.Sorted ? g.Sorted : g.Order;
  if (eachCall)
    return head + ", c.number, c.duration, c.started" + kFrom + FilterSql(f, params) + " ORDER BY " + sorted;
  // The first and last call only tell the days of an open range; they cost a good part of the query.
  const char* span = f.From.empty() || f.To.empty() ? ", min(c.started), max(c.started)" : ", '', ''";
  return head + ", count(*), sum(c.duration), sum(CASE WHEN c.number = '' THEN 1 ELSE 0 END)" + span + kFrom +
         FilterSql(f, params) + " GROUP BY " + g.Order + " ORDER BY " + sorted;
}

int64_t Number(const std::string& s) { return std::strtoll(s.c_str(), nullptr, 10); }

int64_t SortKey(const ReportRow& r, SortBy by) {
  if (by == SortBy::Calls) return r.Calls;
  if (by == SortBy::Minutes) return r.TotalSeconds;
  return r.Cost;
}

// The groups as they come in their own order; a top list by a figure keeps
// only the best ones as it goes, so memory stays within twice the list.
class GroupSink {
 public:
  GroupSink(const CallQuery& q, ReportResult& out, const GroupStream* each = nullptr) : q_(q), out_(out), each_(each) {}

  void Add(ReportRow&& row) {
    AddRow(out_.Total, row);
    ++out_.Groups;
    if (each_) {  // handed on, not kept
      stopped_ = stopped_ || !(*each_)(row);
      return;
    }
    if (q_.Sort == SortBy::Group) {
      if (q_.Top == 0 || static_cast<int64_t>(out_.Rows.size()) < q_.Top) out_.Rows.push_back(std::move(row));
      return;
    }
    out_.Rows.push_back(std::move(row));
    if (q_.Top > 0 && out_.Rows.size() >= 2 * static_cast<std::size_t>(q_.Top)) Sort();
  }

  void Finish() {
    if (q_.Sort != SortBy::Group) Sort();
  }
  bool Stopped() const { return stopped_; }

 private:
  // Largest first; equal figures keep the groups' order (stable).
  void Sort() {
    std::stable_sort(out_.Rows.begin(), out_.Rows.end(),
                     [&](const ReportRow& a, const ReportRow& b) { return SortKey(a, q_.Sort) > SortKey(b, q_.Sort); });
    if (q_.Top > 0 && out_.Rows.size() > static_cast<std::size_t>(q_.Top)) out_.Rows.resize(q_.Top);
  }

  const CallQuery& q_;
  ReportResult& out_;
  const GroupStream* each_;
  bool stopped_ = false;
};

// Rows of one group arrive together; a row is added to the group before it
// when its exchange and text are the same.
class Folder {
 public:
  Folder(GroupBy by, GroupSink& sink) : by_(by), sink_(sink) {}

  ReportRow& Next(const std::string& exchange, const std::string& label) {
    const std::string group = by_ == GroupBy::Week ? IsoWeek(label) : label;
    if (!open_ || exchange != row_.Exchange || group != row_.Group) {
      Flush();
      row_ = ReportRow{};
      row_.Exchange = exchange;
      row_.Group = group;
      open_ = true;
    }
    return row_;
  }

  void Flush() {
    if (open_) sink_.Add(std::move(row_));
    open_ = false;
  }

 private:
  GroupBy by_;
  GroupSink& sink_;
  ReportRow row_;
  bool open_ = false;
};

int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

}  // namespace

bool StoreExchanges(Store& store, std::vector<std::string>& names) {
  return store.Select("SELECT name FROM exchanges ORDER BY id", {}, [&](const SqlRow& r) {
    names.push_back(r[0]);
    return true;
  });
}

std::string IsoWeek(const std::string& day) {
  const int y = std::atoi(day.c_str()), m = std::atoi(day.c_str() + 5), d = std::atoi(day.c_str() + 8);
  const int64_t n = DaysFromCivil(y, m, d);
  const int64_t weekday = ((n + 3) % 7 + 7) % 7;  // 0 Monday (1970-01-01 was a Thursday)
  const int64_t thursday = n - weekday + 3;       // the week belongs to its Thursday's year
  int year = y;
  if (thursday < DaysFromCivil(y, 1, 1)) year = y - 1;
  if (thursday >= DaysFromCivil(y + 1, 1, 1)) year = y + 1;
  const int64_t week = (thursday - DaysFromCivil(year, 1, 1)) / 7 + 1;
  return common::Format("%04d-W%02lld", year, static_cast<long long>(week));
}

void AddCall(ReportRow& row, const std::string& number, int duration, const std::string& started,
             const Tariffs* tariffs) {
  ++row.Calls;
  row.TotalSeconds += duration;
  row.Incoming += number.empty();
  if (tariffs) {
    const CallCost cost = tariffs->Cost(number, duration);
    row.Cost += cost.Minor;
    row.Unpriced += !cost.Priced;
  }
  if (row.First.empty() || started < row.First) row.First = started;
  if (started > row.Last) row.Last = started;
}

void AddRow(ReportRow& into, const ReportRow& row) {
  into.Calls += row.Calls;
  into.TotalSeconds += row.TotalSeconds;
  into.Incoming += row.Incoming;
  into.Cost += row.Cost;
  into.Unpriced += row.Unpriced;
  if (!row.First.empty() && (into.First.empty() || row.First < into.First)) into.First = row.First;
  if (row.Last > into.Last) into.Last = row.Last;
}

std::string FilterSql(const CallFilter& f, std::vector<std::string>& params) {
  // Each parameter is numbered before the next: the operands of + run in no fixed order.
  const std::string from = Param(params, f.From.empty() ? "0000" : f.From);
  std::string sql = "c.started >= " + from;
  sql += " AND c.started <= " + Param(params, f.To.empty() ? "9999" : f.To + " 23:59:59");
  if (!f.Exchange.empty()) sql += " AND e.name = " + Param(params, f.Exchange);
  if (!f.Extensions.empty()) {
    sql += " AND c.extension IN (";
    for (std::size_t i = 0; i < f.Extensions.size(); ++i) sql += (i ? ", " : "") + IntParam(params, f.Extensions[i]);
    sql += ")";
  }
  if (f.Trunk >= 0) sql += " AND c.trunk = " + IntParam(params, f.Trunk);
  if (!f.Station.empty()) sql += " AND c.station = " + Param(params, f.Station);
  if (!f.Number.empty()) {
    const std::string length = IntParam(params, static_cast<int64_t>(f.Number.size()));
    sql += " AND substr(c.number, 1, " + length + ") = " + Param(params, f.Number);
  }
  if (f.MinDuration > 0) sql += " AND c.duration >= " + IntParam(params, f.MinDuration);
  if (f.HourFrom != 0 || f.HourTo != 24) {
    const std::string first = Param(params, common::Format("%02d", f.HourFrom));
    const std::string to = Param(params, common::Format("%02d", f.HourTo));
    sql += " AND (substr(c.started, 12, 2) >= " + first + (f.HourFrom < f.HourTo ? " AND " : " OR ") +
           "substr(c.started, 12, 2) < " + to + ")";
  }
  if (f.Dir == Direction::In) sql += " AND c.number = ''";
  if (f.Dir == Direction::Out) sql += " AND c.number <> ''";
  return sql;
}

namespace {

// RunQuery's and StreamGroups's groups, kept or handed on.
bool SumGroups(Store& store, const CallQuery& q, const Tariffs* tariffs, ReportResult& out, const GroupStream* each) {
  GroupSink sink(q, out, each);
  Folder folder(q.By, sink);
  std::vector<std::string> params;
  const std::string sql = GroupedSql(q.By, q.Filter, tariffs != nullptr, params);
  const bool ok = store.Select(sql, params, [&](const SqlRow& r) {
    ReportRow& row = folder.Next(r[0], r[1]);
    if (tariffs) {
      AddCall(row, r[2], static_cast<int>(Number(r[3])), r[4], tariffs);
      return true;
    }
    ReportRow part;
    part.Calls = Number(r[2]);
    part.TotalSeconds = Number(r[3]);
    part.Incoming = Number(r[4]);
    part.First = r[5];
    part.Last = r[6];
    AddRow(row, part);
    return !sink.Stopped();
  });
  if (!ok) return false;
  folder.Flush();
  sink.Finish();
  return !sink.Stopped();
}

}  // namespace

bool RunQuery(Store& store, const CallQuery& q, const Tariffs* tariffs, ReportResult& out) {
  out = ReportResult{};
  return StoreExchanges(store, out.Exchanges) && SumGroups(store, q, tariffs, out, nullptr);
}

bool StreamGroups(Store& store, const CallQuery& q, const Tariffs* tariffs, ReportResult& out,
                  const GroupStream& each) {
  return SumGroups(store, q, tariffs, out, &each);
}

bool ListCalls(Store& store, const CallFilter& filter, const Tariffs* tariffs,
               const std::function<bool(const ListedCall&)>& each) {
  std::vector<std::string> params;
  const std::string sql =
      std::string("SELECT e.name, c.started, c.duration, c.extension, c.program_number, c.station, c.trunk, c.number") +
      kFrom + FilterSql(filter, params) + " ORDER BY c.started";
  ListedCall call;
  return store.Select(sql, params, [&](const SqlRow& r) {
    call.Exchange = r[0];
    call.Fields.Started = r[1];
    call.Fields.Duration = static_cast<int>(Number(r[2]));
    call.Fields.Extension = static_cast<int>(Number(r[3]));
    call.Fields.ProgramNumber = r[4];
    call.Fields.Station = r[5];
    call.Fields.Trunk = static_cast<int>(Number(r[6]));
    call.Fields.Number = r[7];
    call.Incoming = call.Fields.Number.empty();
    call.Cost = tariffs ? tariffs->Cost(call.Fields.Number, call.Fields.Duration) : CallCost{};
    return each(call);
  });
}

}  // namespace kvt::stncalls

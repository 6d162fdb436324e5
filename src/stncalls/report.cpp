/*
 * Turns grouped call sums into a table, csv or json, and runs the report command from options to
 * exit status. RunReport loads the tariffs and then takes one of two paths. A table, a sorted list
 * or a top list goes through MakeReport, which keeps the rows, and FormatReport, which lays them
 * out. Csv or json in the groups' own order goes through StreamReport, which writes each group as
 * the store yields it. Both paths build csv and json from Head, Piece and End, so the output has
 * the same form either way.
 */
#include "stncalls/report.h"

#include <cstdio>

#include "common/data_fields.h"
#include "common/format.h"
#include "stncalls/exchanges.h"
#include "stncalls/messages.h"
#include "stncalls/output.h"
#include "stncalls/text_table.h"
#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

const char* Title(GroupBy by) {
  // Indexed by the value of GroupBy, so the titles must stay in the order of that enum; a new
  // grouping needs its entry at the same place.
  static const char* const kTitles[] = {"Абонент"_cp, "СЛ"_cp,     "Номер"_cp,   "День"_cp,       "Час"_cp,
                                        "Месяц"_cp,   "Неделя"_cp, "Станция"_cp, "Программный"_cp};
  return kTitles[static_cast<int>(by)];
}

bool KeepsExchangesApart(GroupBy by) {
  return by == GroupBy::Extension || by == GroupBy::Trunk || by == GroupBy::Program;
}

// Rounds to the nearest second, halves up, by adding half the divisor first: 5 s over 2 calls is
// (5 + 1) / 2 = 3. A total of no calls gives 0 instead of dividing by zero.
int64_t Average(const ReportRow& r) { return r.Calls ? (r.TotalSeconds + r.Calls / 2) / r.Calls : 0; }

std::string Seconds(const ReportRow& r, char sep) {
  return Decimal(
      common::Format("%.1f", r.Calls ? static_cast<double>(r.TotalSeconds) / static_cast<double>(r.Calls) : 0.0), sep);
}

std::string CostTitle(const ReportLook& look) {
  return Shown("Стоимость"_cp) + (look.Currency.empty() ? "" : ", " + look.Currency);
}

std::vector<std::string> TableCells(const ReportRow& r, const std::string& group, bool exchange,
                                    const ReportLook& look) {
  std::vector<std::string> cells;
  if (exchange) cells.push_back(r.Exchange);
  // The order here must match the head row built in Cells, including the optional exchange in
  // front and the two cost columns at the end.
  cells.insert(cells.end(), {group, std::to_string(r.Calls), std::to_string(r.Incoming), HoursMinutes(r.TotalSeconds),
                             HoursMinutes(Average(r))});
  if (look.Costs) cells.insert(cells.end(), {Money(r.Cost), std::to_string(r.Unpriced)});
  return cells;
}

bool KeepsExchanges(const ReportResult& result, const ReportLook& look) {
  // Result.Exchanges holds the whole store's exchanges, not just those the filter takes, so the
  // column stays even when a report is narrowed to one of several.
  return KeepsExchangesApart(look.By) && result.Exchanges.size() > 1;
}

std::vector<std::vector<std::string>> Cells(const ReportResult& res, const ReportLook& look, bool exchange) {
  std::vector<std::string> head;
  if (exchange) head.push_back(Shown("Станция"_cp));
  head.insert(head.end(), {Shown(Title(look.By)), Shown("Звонков"_cp), Shown("Вход."_cp), Shown("Всего"_cp),
                           Shown("В среднем"_cp)});
  if (look.Costs) head.insert(head.end(), {CostTitle(look), Shown("Без тарифа"_cp)});
  std::vector<std::vector<std::string>> cells = {head};
  // Grouping by number puts incoming calls in a group with an empty text; the table shows it as a
  // dash, while csv and json keep it empty.
  for (const ReportRow& r : res.Rows) cells.push_back(TableCells(r, r.Group.empty() ? "-" : r.Group, exchange, look));
  cells.push_back(TableCells(res.Total, Shown("Итого"_cp), exchange, look));
  return cells;
}

std::string Table(const ReportResult& res, const ReportLook& look, bool exchange) {
  const std::vector<std::vector<std::string>> cells = Cells(res, look, exchange);
  std::vector<bool> right(cells.front().size(), true);
  // Figures align right and texts left: the group is column 0, or column 1 when the exchange
  // stands before it.
  right[0] = false;
  if (exchange) right[1] = false;
  return (look.Header.empty() ? "" : look.Header + "\n") + AlignedTable(cells, right, true);
}

std::vector<std::string> Fields(const ReportRow& r, bool exchange, const ReportLook& look) {
  std::vector<std::string> f;
  if (exchange) f.push_back(r.Exchange);
  // Same order as FieldNames, which Piece pairs with these by index. Durations are plain seconds
  // here, not the table's hours and minutes.
  f.insert(f.end(), {r.Group, std::to_string(r.Calls), std::to_string(r.Incoming), std::to_string(r.TotalSeconds),
                     Seconds(r, look.Sep)});
  if (look.Costs) f.insert(f.end(), {Decimal(Money(r.Cost), look.Sep), std::to_string(r.Unpriced)});
  return f;
}

std::vector<std::string> FieldNames(bool exchange, const ReportLook& look) {
  std::vector<std::string> f;
  if (exchange) f.push_back("exchange");
  f.insert(f.end(), {GroupName(look.By), "calls", "incoming", "total_seconds", "average_seconds"});
  if (look.Costs) f.insert(f.end(), {"cost", "unpriced_calls"});
  return f;
}

// A csv or json report as its head, a piece per row and its end, so that
// it can be written as the rows come.
std::string Head(const ReportLook& look, bool exchange) {
  return look.Format == ReportFormat::Csv ? CsvLine(FieldNames(exchange, look), look.Sep) : "[";
}

std::string Piece(const ReportRow& r, std::size_t index, const ReportLook& look, bool exchange) {
  if (look.Format == ReportFormat::Csv) return CsvLine(Fields(r, exchange, look), look.Sep);
  const std::vector<std::string> names = FieldNames(exchange, look);
  // The exchange, if present, and the group are quoted; the fields after them go out as bare json
  // numbers, so a new text field must come before the figures or change this count.
  const std::size_t texts = exchange ? 2 : 1;  // the leading fields that are strings
  ReportLook plain = look;                     // json numbers have a decimal point
  plain.Sep = ',';
  const std::vector<std::string> f = Fields(r, exchange, plain);
  // The comma goes before a row, not after it, because a streamed report does not know which row
  // is the last.
  std::string out = index ? ",\n {" : "\n {";
  for (std::size_t k = 0; k < f.size(); ++k)
    out += (k ? ", " : "") + JsonString(names[k]) + ": " + (k < texts ? JsonString(f[k]) : f[k]);
  return out + "}";
}

std::string End(std::size_t rows, const ReportLook& look) {
  // With no rows the bracket closes on the same line, giving "[]"; otherwise it goes on a line of
  // its own after the last row.
  return look.Format == ReportFormat::Csv ? "" : rows == 0 ? "]\n" : "\n]\n";
}

std::string Pieces(const ReportResult& res, const ReportLook& look, bool exchange) {
  std::string out = Head(look, exchange);
  // The total is left out of csv and json; only the table has a row for it.
  for (std::size_t i = 0; i < res.Rows.size(); ++i) out += Piece(res.Rows[i], i, look, exchange);
  return out + End(res.Rows.size(), look);
}

// A csv or json report of every group in its own order, written as the
// groups come from the store: memory stays flat however many.
int StreamReport(Store& store, const CallQuery& q, const Tariffs* tariffs, const ReportLook& look) {
  ReportResult result;
  // The exchanges must be read first: they decide whether the head has an exchange column, and
  // StreamGroups does not fill them in.
  if (!StoreExchanges(store, result.Exchanges)) {
    Tell(Shown("хранилище: "_cp) + store.Reason());
    return 1;
  }
  const bool exchange = KeepsExchangesApart(look.By) && result.Exchanges.size() > 1;
  OutputStream out;
  std::size_t rows = 0;
  bool written = out.Write(Head(look, exchange));
  const bool read = written && StreamGroups(store, q, tariffs, result, [&](const ReportRow& r) {
                      // Returning false on a failed write stops the query, and written remembers
                      // that the output was the cause.
                      return written = out.Write(Piece(r, rows++, look, exchange));
                    });
  // StreamGroups fails both for a store error and for a stopped query; only when the writes went
  // well is the store's reason the one to tell.
  if (!read && written) {
    Tell(Shown("хранилище: "_cp) + store.Reason());
    return 1;
  }
  return written && out.Write(End(rows, look)) && out.Finish() ? 0 : 1;
}

// The day is the first ten characters of a start such as "2024-05-17 09:30:00"; an empty start
// gives an empty day.
std::string DayOf(const std::string& started) { return started.substr(0, 10); }

}  // namespace

std::string HoursMinutes(int64_t seconds) {
  // Hours do not wrap into days: 3725 s is 1:02:05 and 90000 s is 25:00:00.
  return common::Format("%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                        static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
}

std::vector<std::vector<std::string>> ReportCells(const ReportResult& result, const ReportLook& look) {
  return Cells(result, look, KeepsExchanges(result, look));
}

std::string FormatReport(const ReportResult& result, const ReportLook& look) {
  const bool exchange = KeepsExchanges(result, look);
  if (look.Format != ReportFormat::Table) return Pieces(result, look, exchange);
  return Table(result, look, exchange);
}

std::string CoverageLine(const CallQuery& q, const std::vector<std::string>& exchanges, const std::string& first,
                         const std::string& last) {
  const CallFilter& f = q.Filter;
  std::string line = f.Exchange.empty() ? Shown("Станции: "_cp) : Shown("Станция: "_cp) + f.Exchange;
  for (std::size_t i = 0; f.Exchange.empty() && i < exchanges.size(); ++i) line += (i ? ", " : "") + exchanges[i];
  // An open end takes the day of the first or last call found, so the line shows the days really
  // covered. From 2024-05-01 with no end and a last call on 2024-05-17 gives both dates; if no
  // call matched, only the given end is printed.
  const std::string from = f.From.empty() ? DayOf(first) : f.From, to = f.To.empty() ? DayOf(last) : f.To;
  if (from.empty() && to.empty())
    line += Shown("; все дни"_cp);
  else if (from.empty() || to.empty())
    line += from.empty() ? Shown("; дни по "_cp) + to : Shown("; дни с "_cp) + from;
  else
    line += Shown("; дни: "_cp) + from + " - " + to;
  if (!f.Extensions.empty()) {
    line += Shown("; абоненты "_cp);
    for (std::size_t i = 0; i < f.Extensions.size(); ++i) line += (i ? "," : "") + std::to_string(f.Extensions[i]);
  }
  // Written as the trunk groups are labelled: station 3 with trunk 7 is 307. Without a station the
  // bare 7 is printed, as the filter then takes that trunk at any station.
  if (f.Trunk >= 0) line += Shown("; СЛ "_cp) + f.Station + common::Format(f.Station.empty() ? "%d" : "%02d", f.Trunk);
  if (!f.Number.empty()) line += Shown("; номера на "_cp) + f.Number;
  if (f.MinDuration > 0) line += Shown("; от "_cp) + std::to_string(f.MinDuration) + Shown(" с"_cp);
  // The closing hour is exclusive, as in FilterSql, and 0 to 24 means no limit. A range such as
  // 22:00-06:00 runs over midnight.
  if (f.HourFrom != 0 || f.HourTo != 24)
    line += Shown("; часы "_cp) + common::Format("%02d:00-%02d:00", f.HourFrom, f.HourTo);
  if (f.Dir != Direction::Any) line += Shown(f.Dir == Direction::In ? "; входящие"_cp : "; исходящие"_cp);
  return line;
}

bool LoadTariffs(const Options& opts, Tariffs& tariffs, const Tariffs*& used) {
  // A null pointer with a true result means no tariff file was asked for, and the report then has
  // no costs. Otherwise used points at the caller's tariffs, which must outlive it.
  used = nullptr;
  if (opts.Tariffs.empty()) return true;
  std::string reason;
  if (!tariffs.Load(opts.Tariffs, reason)) {
    Tell(reason);
    return false;
  }
  used = &tariffs;
  return true;
}

namespace {

// The checks of the options and how the report is written, before any query.
int PrepareReport(Store& store, const Options& opts, const Tariffs* used, ReportLook& look, std::string& reason) {
  if (opts.Sort == SortBy::Cost && !used) {
    reason = Shown("--sort cost: нужен файл тарифов (--tariffs FILE)"_cp);
    // Status 2 marks options that do not go together; the other failures in this code give 1.
    return 2;
  }
  // Fails without setting reason, which is why RunReport tells the reason only when there is one.
  if (!CheckExchange(store, opts)) return 1;
  look.By = opts.By;
  look.Format = opts.Format;
  look.Sep = opts.Sep;
  look.Costs = used != nullptr;
  look.Currency = used ? used->Currency() : "";
  return 0;
}

}  // namespace

int MakeReport(Store& store, const Options& opts, const Tariffs* used, ReportResult& result, ReportLook& look,
               std::string& reason) {
  if (const int status = PrepareReport(store, opts, used, look, reason); status != 0) return status;
  const CallQuery q = QueryOf(opts);
  if (!RunQuery(store, q, used, result)) {
    reason = Shown("хранилище: "_cp) + store.Reason();
    return 1;
  }
  // Must follow the query, since the open ends of the days come from the total's first and last
  // call.
  look.Header = CoverageLine(q, result.Exchanges, result.Total.First, result.Total.Last);
  if (q.Top > 0 || q.Sort != SortBy::Group)
    look.Header += common::Format(Shown("; первые %zu из %lld"_cp).c_str(), result.Rows.size(),
                                  static_cast<long long>(result.Groups));
  return 0;
}

int RunReport(Store& store, const Options& opts) {
  Tariffs tariffs;
  const Tariffs* used = nullptr;
  if (!LoadTariffs(opts, tariffs, used)) return 1;
  ReportResult result;
  ReportLook look;
  std::string reason;
  // Sorting by a figure or cutting to a top list needs rows kept in memory, and the table needs
  // them all for its column widths, so none of these can be streamed.
  const bool streamed = opts.Format != ReportFormat::Table && opts.Sort == SortBy::Group && opts.Top == 0;
  // When streaming, only the checks and the look are done here; result stays empty and
  // StreamReport runs the query itself.
  const int status =
      streamed ? PrepareReport(store, opts, used, look, reason) : MakeReport(store, opts, used, result, look, reason);
  if (status != 0) {
    if (!reason.empty()) Tell(reason);
    return status;
  }
  if (streamed) return StreamReport(store, QueryOf(opts), used, look);
  const std::string out = FormatReport(result, look);
  return (look.Format == ReportFormat::Table ? WriteShown(out) : WriteOutput(out)) ? 0 : 1;
}

}  // namespace kvt::stncalls

/*
 * Streams the filtered calls out as a table, CSV or JSON, a line at a time. RunList first loads
 * the tariffs, checks the exchange and fixes the column widths, then writes a heading and hands
 * ListCalls a callback that formats each call and passes it to the sink. CallFields gives the
 * columns the three forms share, and cost and tariff follow only when tariffs are in use. Only the
 * table is put into the terminal's charset; CSV and JSON stay UTF-8. A sink that returns false
 * stops the query.
 */
#include "stncalls/list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/format.h"
#include "stncalls/exchanges.h"
#include "stncalls/messages.h"
#include "stncalls/output.h"
#include "stncalls/query.h"
#include "stncalls/report.h"
#include "stncalls/tariffs.h"
#include "stncalls/text_table.h"
#include "text/cp866.h"
#include "text/terminal_charset.h"

namespace kvt::stncalls {

namespace {

struct ListLook {
  ReportFormat Format;
  char Sep;
  bool Costs;
  std::size_t ExchangeWidth;
};

// With a station before it the trunk is padded to two digits, so trunk 5 reads "5" alone and "A05"
// at station "A".
std::string TrunkText(const Call& c) { return c.Station + common::Format(c.Station.empty() ? "%d" : "%02d", c.Trunk); }

// An incoming call has no tariff and gets an empty cell, while an outgoing one that no tariff
// matched is named as such.
std::string TariffName(const ListedCall& c) {
  if (c.Incoming) return "";
  return c.Cost.By ? c.Cost.By->Name : Shown("без тарифа"_cp);
}

// The table's columns have fixed widths, so each line goes out at once.
std::string TableLine(const std::vector<std::string>& cells, const ListLook& look) {
  // One entry per column, eight plus the two of the costs; a column added to ListHeading and
  // ListCells needs its width and alignment here too.
  const std::size_t widths[] = {10, 8, look.ExchangeWidth, 7, 3, 18, 8, 5, 10, 0};
  const bool right[] = {false, false, false, true, true, false, true, false, true, false};
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? "  " : "") + PadCell(cells[i], widths[i], right[i]);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line + "\n";
}

}  // namespace

// The names stand in the order of the cells ListCells gives, since TableLine pads both by
// position.
std::vector<std::string> ListHeading(bool costs) {
  std::vector<std::string> h;
  for (const char* name :
       {"Дата"_cp, "Время"_cp, "Станция"_cp, "Абонент"_cp, "СЛ"_cp, "Номер"_cp, "Длит."_cp, "Напр."_cp})
    h.push_back(Shown(name));
  if (costs) {
    h.push_back(Shown("Стоимость"_cp));
    h.push_back(Shown("Тариф"_cp));
  }
  return h;
}

namespace {

// What every form of the list shows of a call as it is: date, time,
// exchange, extension, trunk and number.
std::vector<std::string> CallFields(const ListedCall& c) {
  // Started holds a ten-character date, one separator and the time: "2024-03-05 14:07:09" splits
  // into "2024-03-05" and "14:07:09". A start shorter than 11 characters would make substr throw.
  const Call& f = c.Fields;
  return {f.Started.substr(0, 10),     f.Started.substr(11), c.Exchange,
          std::to_string(f.Extension), TrunkText(f),         f.Number};
}

}  // namespace

std::vector<std::string> ListCells(const ListedCall& c, bool costs) {
  std::vector<std::string> cells = CallFields(c);
  // The table shows the duration through HoursMinutes; Line writes the bare number for CSV and
  // JSON instead.
  cells.insert(cells.end(), {HoursMinutes(c.Fields.Duration), Shown(c.Incoming ? "вх"_cp : "исх"_cp)});
  if (costs) cells.insert(cells.end(), {c.Cost.Priced ? Money(c.Cost.Minor) : "-", TariffName(c)});
  return cells;
}

namespace {

// A table or CSV line is complete as returned; a JSON object comes without comma or line end,
// which RunList puts before it.
std::string Line(const ListedCall& c, const ListLook& look) {
  if (look.Format == ReportFormat::Table) return TableLine(ListCells(c, look.Costs), look);
  std::vector<std::string> fields = CallFields(c);
  fields.insert(fields.end(), {std::to_string(c.Fields.Duration), c.Incoming ? "in" : "out"});
  if (look.Costs)
    fields.insert(fields.end(), {c.Cost.Priced ? Decimal(Money(c.Cost.Minor), look.Sep) : "", TariffName(c)});
  if (look.Format == ReportFormat::Csv) return CsvLine(fields, look.Sep);
  // Matched to fields by index, so the order must follow CallFields and the insertions above.
  static const char* const kNames[] = {"date",   "time",     "exchange",  "extension", "trunk",
                                       "number", "duration", "direction", "cost",      "tariff"};
  std::string obj = "{";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Extension, duration and a known cost go out as bare numbers, and a missing cost as null. The
    // trunk stays a string because it may carry a station and a leading zero.
    const bool number = i == 3 || i == 6 || (i == 8 && !fields[i].empty());
    obj += (i ? ", " : "") + JsonString(kNames[i]) + ": " +
           (number   ? fields[i]
            : i == 8 ? "null"
                     : JsonString(fields[i]));
  }
  return obj + "}";
}

}  // namespace

int RunList(Store& store, const Options& opts, const TextSink& write) {
  Tariffs tariffs;
  const Tariffs* used = nullptr;
  if (!LoadTariffs(opts, tariffs, used) || !CheckExchange(store, opts)) return 1;
  std::vector<std::string> exchanges;
  if (!StoreExchanges(store, exchanges)) {
    Tell(Shown("хранилище: "_cp) + store.Reason());
    return 1;
  }
  // 7 is the width of the column's own heading; longer exchange names widen it. All names are read
  // beforehand because lines already written cannot be realigned.
  ListLook look{opts.Format, opts.Sep, used != nullptr, 7};
  for (const std::string& e : exchanges) look.ExchangeWidth = std::max(look.ExchangeWidth, CellWidth(e));
  const CallQuery q = QueryOf(opts);
  std::string head;
  if (look.Format == ReportFormat::Table)
    head = text::Utf8ToTerminal(CoverageLine(q, exchanges, "", "") + "\n" + TableLine(ListHeading(look.Costs), look));
  if (look.Format == ReportFormat::Csv) {
    std::vector<std::string> names = {"date",  "time",   "exchange", "extension",
                                      "trunk", "number", "duration", "direction"};
    if (look.Costs) names.insert(names.end(), {"cost", "tariff"});
    head = CsvLine(names, look.Sep);
  }
  if (look.Format == ReportFormat::Json) head = "[";
  // written remembers whether the sink failed, which tells an output failure from a store failure
  // once ListCalls has returned false for either.
  bool written = write(head), first = true;
  const bool ok = written && ListCalls(store, q.Filter, used, [&](const ListedCall& c) {
                    std::string line = Line(c, look);
                    if (look.Format == ReportFormat::Table) line = text::Utf8ToTerminal(line);
                    // The separator goes before each object, since the callback cannot know which
                    // call is the last.
                    if (look.Format == ReportFormat::Json) line = (first ? "\n " : ",\n ") + line;
                    first = false;
                    return written = write(line);
                  });
  // An empty list becomes "[]"; otherwise the bracket gets a line of its own.
  if (written && look.Format == ReportFormat::Json) written = write(first ? "]\n" : "\n]\n");
  // After a failed write the sink has already told the reason, so only the store's is told here.
  if (!ok && written) {
    Tell(Shown("хранилище: "_cp) + store.Reason());
    return 1;
  }
  return written ? 0 : 1;
}

int RunList(Store& store, const Options& opts) {
  OutputStream out;
  const int status = RunList(store, opts, [&out](const std::string& text) { return out.Write(text); });
  // OutputStream may still hold the last piece, so the list has succeeded only when Finish has
  // written it.
  return status == 0 && !out.Finish() ? 1 : status;
}

}  // namespace kvt::stncalls

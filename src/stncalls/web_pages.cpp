/*
 * Answers the web report's requests: each page function takes the store and a parsed request and
 * returns a WebAnswer with status, type and body. The figures come from the same report and list
 * functions whatever the form, and the form then decides between an HTML page and data. Two
 * descriptions of a request travel side by side: request.Opts selects the data, while params
 * serves to write links and refill the filter form. Code that changes one for a part of a page has
 * to change the other to match. Failures go through Failure, which picks the HTTP status.
 */
#include "stncalls/web_pages.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "common/format.h"
#include "stncalls/chart.h"
#include "stncalls/exchanges.h"
#include "stncalls/list.h"
#include "stncalls/messages.h"
#include "stncalls/query.h"
#include "stncalls/report.h"
#include "stncalls/tariffs.h"
#include "stncalls/text_table.h"
#include "stncalls/web_html.h"
#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

// The calls of the list a page shows; its csv and json have them all.
constexpr int kListedOnPage = 2000;

// Called only for forms other than Html; what is neither Csv nor Json is sent as plain text.
const char* TypeOf(WebForm form) {
  if (form == WebForm::Csv) return "text/csv; charset=utf-8";
  if (form == WebForm::Json) return "application/json";
  return "text/plain; charset=utf-8";
}

// An empty reason means an unknown exchange and gives 404, so other failures must bring a text.
// Status 2 becomes 400, and the remaining ones become 500.
WebAnswer Failure(int status, const std::string& reason, const Options& opts) {
  if (reason.empty())  // the one failure told without a reason
    return PlainAnswer(404, Shown("в хранилище нет станции "_cp) + opts.Exchange + "\n");
  return PlainAnswer(status == 2 ? 400 : 500, reason + "\n");
}

// The report the options ask for, through the command line's own steps.
struct Made {
  // Result and Look are to be read only when this is 0.
  int Status = 0;
  std::string Reason;
  ReportResult Result;
  ReportLook Look;
};

// tariffs lives only until this function returns, so nothing kept in Made may point into it.
Made Report(Store& store, const Options& opts) {
  Made m;
  Tariffs tariffs;
  const Tariffs* used = nullptr;
  if (!LoadTariffs(opts, tariffs, used)) {
    m.Status = 1;
    m.Reason = Shown("файл тарифов: "_cp) + opts.Tariffs;
    return m;
  }
  m.Status = MakeReport(store, opts, used, m.Result, m.Look, m.Reason);
  return m;
}

std::string TwoDigits(int v) { return common::Format("%02d", v); }

// Expects YYYY-MM: atoi stops at the dash for the year, and the month is read from offset 5.
// "2024-02" gives "2024-02-29".
std::string LastDayOfMonth(const std::string& month) {
  using namespace std::chrono;
  const year_month_day_last last{year{std::atoi(month.c_str())} / std::atoi(month.c_str() + 5) / std::chrono::last};
  return month + "-" + TwoDigits(static_cast<int>(static_cast<unsigned>(last.day())));
}

// What the call list is narrowed to for one group of a report.
WebParams ListFilterOf(GroupBy by, const ReportRow& row, bool exchange) {
  // These four belong to the report and are blanked for the call list; the other filters of the
  // page stay in force when the caller merges this with its params.
  WebParams p = {{"by", ""}, {"sort", ""}, {"top", ""}, {"format", ""}};
  const std::string& g = row.Group;
  // An empty result tells ReportTable to write no link: a week, a program or an empty group has no
  // filter here.
  if (g.empty() || by == GroupBy::Week || by == GroupBy::Program) return {};
  if (exchange) p.emplace("exchange", row.Exchange);
  if (by == GroupBy::Extension) p.emplace("extension", g);
  if (by == GroupBy::Trunk) p.emplace("trunk", g);
  if (by == GroupBy::Number) p.emplace("number", g);
  if (by == GroupBy::Exchange) p.emplace("exchange", g);
  if (by == GroupBy::Day) p.insert({{"from", g}, {"to", g}});
  // The hour is given as a range up to the next one: group "09" becomes "09-10" and "23" becomes
  // "23-24".
  if (by == GroupBy::Hour) p.emplace("hours", g + "-" + TwoDigits(std::atoi(g.c_str()) + 1));
  // Both ends are whole dates: "2024-02" becomes from 2024-02-01 to 2024-02-29.
  if (by == GroupBy::Month) p.insert({{"from", g + "-01"}, {"to", LastDayOfMonth(g)}});
  return p;
}

// Both links repeat the page's own parameters and change only the format, so the data covers the
// same selection as the page.
std::string FormatLinks(const std::string& path, const WebParams& params) {
  return "<p class=\"formats\">" + HtmlLink(WebAddress(path, params, {{"format", "csv"}}), "CSV") + " · " +
         HtmlLink(WebAddress(path, params, {{"format", "json"}}), "JSON") + "</p>\n";
}

// The report as a table whose group cells link to the calls of the group.
std::string ReportTable(const Made& m, const WebParams& params) {
  // The first row is the heading and the last the total; the rows between stand in the order of
  // m.Result.Rows, which is why row r is cells[r + 1] below.
  const std::vector<std::vector<std::string>> cells = ReportCells(m.Result, m.Look);
  // A leading exchange column is there when the heading is longer than a report's own.
  const bool exchange = cells.front().size() > (m.Look.Costs ? 8u : 6u);
  // The group is the first column, or the second when the exchange leads; everything after it is a
  // figure and is aligned as one.
  const std::size_t group = exchange ? 1 : 0;
  HtmlTable t;
  t.Head = cells.front();
  t.Foot = cells.back();
  for (std::size_t c = 0; c < t.Head.size(); ++c) t.Numeric.push_back(c > group);
  for (std::size_t r = 0; r < m.Result.Rows.size(); ++r) {
    t.Rows.push_back(cells[r + 1]);
    const WebParams narrow = ListFilterOf(m.Look.By, m.Result.Rows[r], exchange);
    // One entry per column, all empty, so that only the group cell can become a link.
    std::vector<std::string> links(t.Head.size());
    if (!narrow.empty()) links[group] = WebAddress("/list", params, narrow);
    t.Links.push_back(links);
  }
  return HtmlTableOf(t);
}

// The value asked for is put back into the field, so the form shows the filters in force.
std::string Field(const char* label, const char* name, const WebParams& params) {
  const auto at = params.find(name);
  return std::string("<label>") + HtmlEscaped(Shown(label)) + "<input name=\"" + name + "\" value=\"" +
         HtmlEscaped(at == params.end() ? "" : at->second) + "\"></label>";
}

// The filters as a form that asks the same page again (GET only).
std::string FilterForm(const std::string& path, const WebParams& params, bool grouping) {
  // A GET form replaces the whole query with its own fields, so a parameter without a field here,
  // such as trunk or hours, is not sent on when the form is submitted.
  std::string form = "<form class=\"filters\" method=\"get\" action=\"" + path + "\">";
  form += Field("С"_cp, "from", params) + Field("По"_cp, "to", params) + Field("Станция"_cp, "exchange", params) +
          Field("Абонент"_cp, "extension", params) + Field("Номер"_cp, "number", params);
  if (grouping) {
    const auto at = params.find("by");
    form += "<label>" + HtmlEscaped(Shown("Группы"_cp)) + "<select name=\"by\">";
    for (GroupBy by : {GroupBy::Extension, GroupBy::Trunk, GroupBy::Number, GroupBy::Day, GroupBy::Hour, GroupBy::Month,
                       GroupBy::Week, GroupBy::Exchange, GroupBy::Program}) {
      const std::string name = GroupName(by);
      // When by is absent from the address no option is marked, and the browser shows the first
      // one, Extension.
      const bool chosen = at != params.end() && at->second == name;
      form += "<option" + std::string(chosen ? " selected" : "") + ">" + name + "</option>";
    }
    form += "</select></label>";
  }
  return form + "<button type=\"submit\">" + HtmlEscaped(Shown("Показать"_cp)) + "</button></form>\n";
}

std::string Card(const std::string& label, const std::string& figure) {
  return "<div class=\"card\"><div>" + HtmlEscaped(label) + "</div><div class=\"figure\">" + HtmlEscaped(figure) +
         "</div></div>";
}

std::string Heading(const std::string& title, const Made& m) {
  return "<h1>" + HtmlEscaped(title) + "</h1>\n<p class=\"coverage\">" + HtmlEscaped(m.Look.Header) + "</p>\n";
}

// One table of the overview: a grouping of the same calls, its own page a link away.
std::string OverviewTable(Store& store, const WebRequest& request, const WebParams& params, GroupBy by, int top,
                          const std::string& title, std::string& reason) {
  // A copy, as each table of the overview needs its own grouping, order and limit. With top 0 the
  // groups stand in their own order; otherwise those with the most calls come first.
  Options opts = request.Opts;
  opts.By = by;
  opts.Sort = top ? SortBy::Calls : SortBy::Group;
  opts.Top = top;
  const Made m = Report(store, opts);
  // The empty text alone does not tell of the failure; the caller has to look at reason.
  if (m.Status != 0) {
    reason = m.Reason;
    return "";
  }
  // The links must ask for what was just shown, so by, sort and top are set here to match opts.
  // The old by is erased first, so that a single one remains.
  WebParams own = params;
  own.erase("by");
  own.emplace("by", GroupName(by));
  if (top) own.insert({{"sort", "calls"}, {"top", std::to_string(top)}});
  return "<section><h2>" + HtmlLink(WebAddress("/report", own, {}), title) + "</h2>\n" + ReportTable(m, own) +
         FormatLinks("/report", own) + "</section>\n";
}

// The browser fetches the picture with a request of its own, so the page's filters have to travel
// in its address.
std::string ChartImage(const WebParams& params, const char* by) {
  return "<img class=\"chart\" alt=\"\" src=\"" + HtmlEscaped(WebAddress("/chart", params, {{"by", by}})) + "\">\n";
}

// Reads dates of the form YYYY-MM-DD by offset and ignores what follows the tenth character, such
// as a time. The result has a decimal point, because Decimal puts in a comma only for the
// separator ';'.
std::string PerDay(int64_t calls, const std::string& first, const std::string& last) {
  using namespace std::chrono;
  if (calls == 0 || first.size() < 10 || last.size() < 10) return "";
  auto day = [](const std::string& d) {
    return sys_days{year{std::atoi(d.c_str())} / std::atoi(d.c_str() + 5) / std::atoi(d.c_str() + 8)};
  };
  // Both end days count: 15 calls from 2024-02-28 to 2024-03-01 fall on 3 days and give "5.0".
  // Calls within a single day are divided by 1, not by 0.
  const auto days = (day(last) - day(first)).count() + 1;
  return Decimal(common::Format("%.1f", static_cast<double>(calls) / static_cast<double>(days)), ',');
}

struct ExchangeLine {
  std::string Name, Calls, First, Last, Imported, PerDay;
};

// The LEFT JOIN keeps an exchange that has no imports; its MAX is then NULL.
bool LastImports(Store& store, std::map<std::string, std::string>& imported) {
  return store.Select(
      "SELECT e.name, MAX(i.imported_at) FROM exchanges e LEFT JOIN imports i ON i.exchange_id = e.id GROUP BY e.name",
      {}, [&](const SqlRow& r) {
        imported[r[0]] = r[1];
        return true;
      });
}

}  // namespace

WebAnswer PlainAnswer(int status, const std::string& text) {
  WebAnswer a;
  a.Status = status;
  a.Type = "text/plain; charset=utf-8";
  a.Body = text;
  return a;
}

// Page and data are both made from the one Made, so their figures agree.
WebAnswer ReportPage(Store& store, const WebRequest& request, const WebParams& params) {
  const Made m = Report(store, request.Opts);
  if (m.Status != 0) return Failure(m.Status, m.Reason, request.Opts);
  WebAnswer a;
  if (request.Form != WebForm::Html) {
    a.Type = TypeOf(request.Form);
    a.Body = FormatReport(m.Result, m.Look);
    return a;
  }
  const std::string title = Shown("Звонки по группам: "_cp) + GroupName(request.Opts.By);
  a.Body = HtmlPage(title, Heading(title, m) + FilterForm("/report", params, true) + ReportTable(m, params) +
                               FormatLinks("/report", params));
  return a;
}

WebAnswer OverviewPage(Store& store, const WebRequest& request, const WebParams& params) {
  if (request.Form != WebForm::Html)
    return PlainAnswer(400, Shown("обзор - страница; его таблицы: /report?by=day|extension|number&format=...\n"_cp));
  // The request's own order and limit are set aside, since the cards need only the total of the
  // calls selected.
  Options opts = request.Opts;
  opts.Sort = SortBy::Group;
  opts.Top = 0;
  opts.By = GroupBy::Exchange;
  const Made total = Report(store, opts);
  // An unknown exchange ends here with 404, before the tables below, which could not report it
  // through their reason.
  if (total.Status != 0) return Failure(total.Status, total.Reason, opts);
  const ReportRow& t = total.Result.Total;
  // Minutes are rounded up on the sum, not call by call: 60 seconds give 1 and 61 give 2. Outgoing
  // calls are whatever is not incoming.
  std::string cards = "<div class=\"cards\">" + Card(Shown("Звонков"_cp), std::to_string(t.Calls)) +
                      Card(Shown("Минут"_cp), std::to_string((t.TotalSeconds + 59) / 60)) +
                      Card(Shown("Входящих"_cp), std::to_string(t.Incoming)) +
                      Card(Shown("Исходящих"_cp), std::to_string(t.Calls - t.Incoming));
  if (total.Look.Costs)
    cards +=
        Card(Shown("Стоимость"_cp) + (total.Look.Currency.empty() ? "" : ", " + total.Look.Currency), Money(t.Cost));
  cards += "</div>\n";
  std::string reason, tables;
  tables += OverviewTable(store, request, params, GroupBy::Day, 0, Shown("По дням"_cp), reason);
  tables += "<div class=\"grid\">";
  tables +=
      OverviewTable(store, request, params, GroupBy::Extension, 10, Shown("Больше всех звонков: абоненты"_cp), reason);
  tables += OverviewTable(store, request, params, GroupBy::Number, 10, Shown("Больше всех звонков: номера"_cp), reason);
  tables += "</div>\n";
  // Checked once for the three tables: a table that succeeds leaves reason alone, so an earlier
  // failure is still seen here.
  if (!reason.empty()) return Failure(1, reason, request.Opts);
  const std::string title = Shown("Звонки"_cp);
  const std::string body = Heading(title, total) + FilterForm("/", params, false) + cards + "<section><h2>" +
                           HtmlEscaped(Shown("По дням и по часам суток"_cp)) + "</h2>\n<div class=\"grid\">" +
                           ChartImage(params, "day") + ChartImage(params, "hour") + "</div></section>\n" + tables;
  WebAnswer a;
  a.Body = HtmlPage(title, body);
  return a;
}

// MakeChart writes straight into the body; on failure that answer is dropped and a new one made.
WebAnswer ChartPage(Store& store, const WebRequest& request) {
  if (request.Opts.By != GroupBy::Day && request.Opts.By != GroupBy::Hour)
    return PlainAnswer(400, Shown("график: by=day или by=hour\n"_cp));
  WebAnswer a;
  std::string reason;
  if (!MakeChart(store, request.Opts, a.Body, reason)) return Failure(1, reason, request.Opts);
  a.Type = "image/svg+xml";
  return a;
}

WebAnswer ListPage(Store& store, const WebRequest& request, const WebParams& params) {
  // Asked before anything is read, with the empty reason that Failure turns into 404.
  if (!CheckExchange(store, request.Opts)) return Failure(1, "", request.Opts);
  WebAnswer a;
  if (request.Form != WebForm::Html) {
    // The list arrives in pieces and is gathered whole before it is sent, so a failure halfway
    // still gets an error status rather than a cut list.
    const int status = RunList(store, request.Opts, [&a](const std::string& text) {
      a.Body += text;
      return true;
    });
    if (status != 0) return Failure(1, Shown("хранилище: "_cp) + store.Reason(), request.Opts);
    a.Type = TypeOf(request.Form);
    return a;
  }
  Tariffs tariffs;
  const Tariffs* used = nullptr;
  if (!LoadTariffs(request.Opts, tariffs, used))
    return Failure(1, Shown("файл тарифов: "_cp) + request.Opts.Tariffs, request.Opts);
  HtmlTable t;
  t.Head = ListHeading(used != nullptr);
  // One entry per column in the order of ListHeading; a column added or moved there needs the same
  // change here.
  t.Numeric = {false, false, false, true, true, false, true, false, true, false};
  int64_t more = 0;
  const CallQuery q = QueryOf(request.Opts);
  // The callback goes on past the limit only to count, so the note below gives the exact rest: of
  // 2500 calls 2000 are shown and more is 500. Only the shown rows take up memory.
  const bool ok = ListCalls(store, q.Filter, used, [&](const ListedCall& c) {
    if (t.Rows.size() < kListedOnPage)
      t.Rows.push_back(ListCells(c, used != nullptr));
    else
      ++more;
    return true;
  });
  if (!ok) return Failure(1, Shown("хранилище: "_cp) + store.Reason(), request.Opts);
  std::vector<std::string> exchanges;
  StoreExchanges(store, exchanges);
  const std::string title = Shown("Список звонков"_cp);
  std::string body = "<h1>" + HtmlEscaped(title) + "</h1>\n<p class=\"coverage\">" +
                     HtmlEscaped(CoverageLine(q, exchanges, "", "")) + "</p>\n" + FilterForm("/list", params, false) +
                     HtmlTableOf(t);
  if (more > 0)
    body += "<p>" +
            HtmlEscaped(common::Format(Shown("Показаны первые %d; ещё %lld в CSV и JSON."_cp).c_str(), kListedOnPage,
                                       static_cast<long long>(more))) +
            "</p>\n";
  a.Body = HtmlPage(title, body + FormatLinks("/list", params));
  return a;
}

WebAnswer ExchangesPage(Store& store, const WebRequest& request) {
  Options opts = request.Opts;
  // One row per exchange, whatever grouping, order or limit the request asks for.
  opts.By = GroupBy::Exchange;
  opts.Sort = SortBy::Group;
  opts.Top = 0;
  const Made m = Report(store, opts);
  std::map<std::string, std::string> imported;
  if (m.Status != 0) return Failure(m.Status, m.Reason, opts);
  if (!LastImports(store, imported)) return Failure(1, Shown("хранилище: "_cp) + store.Reason(), request.Opts);
  std::vector<ExchangeLine> lines;
  // The rows come from the report and the import times from the second query, joined by name;
  // operator[] gives an empty text for a name the query did not return.
  for (const ReportRow& r : m.Result.Rows)
    lines.push_back(
        {r.Group, std::to_string(r.Calls), r.First, r.Last, imported[r.Group], PerDay(r.Calls, r.First, r.Last)});
  WebAnswer a;
  const std::vector<std::string> names = {"exchange",  "calls",       "first_call",
                                          "last_call", "last_import", "calls_per_day"};
  if (request.Form == WebForm::Csv || request.Form == WebForm::Json) {
    a.Type = TypeOf(request.Form);
    a.Body = request.Form == WebForm::Csv ? CsvLine(names, request.Opts.Sep) : "[";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const ExchangeLine& l = lines[i];
      std::vector<std::string> f = {l.Name, l.Calls, l.First, l.Last, l.Imported, l.PerDay};
      if (request.Form == WebForm::Csv) {
        // Column 5 is calls_per_day: with the separator ';' its "5.0" is written "5,0". Json needs
        // the point, so the change is made for csv only.
        f[5] = Decimal(f[5], request.Opts.Sep);
        a.Body += CsvLine(f, request.Opts.Sep);
        continue;
      }
      // The comma goes before each object but the first, so none is left hanging at the end.
      a.Body += i ? ",\n {" : "\n {";
      // calls and calls_per_day are bare numbers, the other fields strings. An empty average is
      // written 0, since nothing at all after the colon would not be json.
      for (std::size_t k = 0; k < f.size(); ++k)
        a.Body += (k ? ", " : "") + JsonString(names[k]) + ": " +
                  (k == 1   ? f[k]
                   : k == 5 ? (f[k].empty() ? "0" : f[k])
                            : JsonString(f[k]));
      a.Body += "}";
    }
    // No exchanges give "[]" on one line.
    if (request.Form == WebForm::Json) a.Body += lines.empty() ? "]\n" : "\n]\n";
    return a;
  }
  HtmlTable t;
  t.Head = {Shown("Станция"_cp),          Shown("Звонков"_cp),          Shown("Первый звонок"_cp),
            Shown("Последний звонок"_cp), Shown("Последний импорт"_cp), Shown("Звонков в день"_cp)};
  t.Numeric = {false, true, false, false, false, true};
  for (const ExchangeLine& l : lines) {
    t.Rows.push_back({l.Name, l.Calls, l.First, l.Last, l.Imported, l.PerDay});
    // Only the first two columns are links, name to overview and count to call list; HtmlTableOf
    // takes the missing rest as none. The empty params mean that no filter of this request is
    // carried along.
    t.Links.push_back({WebAddress("/", {}, {{"exchange", l.Name}}), WebAddress("/list", {}, {{"exchange", l.Name}})});
  }
  const std::string title = Shown("Станции"_cp);
  a.Body = HtmlPage(title, "<h1>" + HtmlEscaped(title) + "</h1>\n" + HtmlTableOf(t) + FormatLinks("/exchanges", {}));
  return a;
}

}  // namespace kvt::stncalls

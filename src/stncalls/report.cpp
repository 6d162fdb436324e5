#include "stncalls/report.h"

#include <algorithm>
#include <cstdio>

#include "common/data_fields.h"
#include "common/format.h"
#include "stncalls/messages.h"
#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

const char* Title(GroupBy by) {
  static const char* const kTitles[] = {"Абонент"_cp, "СЛ"_cp, "Номер"_cp, "День"_cp, "Час"_cp};
  return kTitles[static_cast<int>(by)];
}

int64_t Average(const ReportRow& r) { return r.Calls ? (r.TotalSeconds + r.Calls / 2) / r.Calls : 0; }

std::string Seconds(const ReportRow& r) {
  return common::Format("%.1f", r.Calls ? static_cast<double>(r.TotalSeconds) / static_cast<double>(r.Calls) : 0.0);
}

// Columns as characters on the terminal, not bytes.
std::size_t Width(const std::string& utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string Pad(const std::string& s, std::size_t width, bool right) {
  const std::string fill(width > Width(s) ? width - Width(s) : 0, ' ');
  return right ? fill + s : s + fill;
}

std::string Table(const std::vector<ReportRow>& rows, GroupBy by) {
  std::vector<std::vector<std::string>> cells = {
      {Shown(Title(by)), Shown("Звонков"_cp), Shown("Всего"_cp), Shown("В среднем"_cp)}};
  ReportRow total;
  for (const ReportRow& r : rows) {
    cells.push_back({r.Group.empty() ? "-" : r.Group, std::to_string(r.Calls), HoursMinutes(r.TotalSeconds),
                     HoursMinutes(Average(r))});
    total.Calls += r.Calls;
    total.TotalSeconds += r.TotalSeconds;
  }
  cells.push_back(
      {Shown("Итого"_cp), std::to_string(total.Calls), HoursMinutes(total.TotalSeconds), HoursMinutes(Average(total))});
  std::size_t widths[4] = {};
  for (const auto& row : cells)
    for (int i = 0; i < 4; ++i) widths[i] = std::max(widths[i], Width(row[i]));
  std::string out;
  for (std::size_t n = 0; n < cells.size(); ++n) {
    if (n + 1 == cells.size()) {
      std::size_t all = 3 * 2;
      for (std::size_t w : widths) all += w;
      out += std::string(all, '-') + "\n";
    }
    for (int i = 0; i < 4; ++i) out += (i ? "  " : "") + Pad(cells[n][i], widths[i], i > 0);
    out += "\n";
  }
  return out;
}

std::string Csv(const std::vector<ReportRow>& rows, GroupBy by) {
  std::string out = std::string(GroupName(by)) + ",calls,total_seconds,average_seconds\n";
  for (const ReportRow& r : rows)
    out += common::CsvField(r.Group) + "," + std::to_string(r.Calls) + "," + std::to_string(r.TotalSeconds) + "," +
           Seconds(r) + "\n";
  return out;
}

std::string Json(const std::vector<ReportRow>& rows, GroupBy by) {
  std::string out = "[";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ReportRow& r = rows[i];
    out += std::string(i ? ",\n " : "\n ") + "{" + common::JsonString(GroupName(by)) + ": " +
           common::JsonString(r.Group) + ", \"calls\": " + std::to_string(r.Calls) +
           ", \"total_seconds\": " + std::to_string(r.TotalSeconds) + ", \"average_seconds\": " + Seconds(r) + "}";
  }
  return out + (rows.empty() ? "]\n" : "\n]\n");
}

}  // namespace

std::string HoursMinutes(int64_t seconds) {
  return common::Format("%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                        static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
}

std::string FormatReport(const std::vector<ReportRow>& rows, GroupBy by, ReportFormat format) {
  if (format == ReportFormat::Csv) return Csv(rows, by);
  if (format == ReportFormat::Json) return Json(rows, by);
  return Table(rows, by);
}

ReportFilter FilterOf(const Options& opts) { return {opts.Exchange, opts.From, opts.To}; }

int RunReport(Store& store, const Options& opts) {
  std::vector<ReportRow> rows;
  if (!store.Report(FilterOf(opts), opts.By, rows)) {
    Tell(Shown("хранилище: "_cp) + store.Reason());
    return 1;
  }
  std::fputs(FormatReport(rows, opts.By, opts.Format).c_str(), stdout);
  return 0;
}

}  // namespace kvt::stncalls

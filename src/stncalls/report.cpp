#include "stncalls/report.h"

#include <algorithm>
#include <cstdio>

#include "common/format.h"
#include "stncalls/exchanges.h"
#include "stncalls/messages.h"
#include "stncalls/output.h"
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
    cells.push_back({r.Group.empty() ? "-" : Shown(text::FromUtf8(r.Group)), std::to_string(r.Calls),
                     HoursMinutes(r.TotalSeconds), HoursMinutes(Average(r))});
    total.Calls += r.Calls;
    total.TotalSeconds += r.TotalSeconds;
  }
  cells.push_back(
      {Shown("Итого"_cp), std::to_string(total.Calls), HoursMinutes(total.TotalSeconds), HoursMinutes(Average(total))});
  return AlignedTable(cells, {false, true, true, true}, true);
}

std::string CsvField(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

std::string Csv(const std::vector<ReportRow>& rows, GroupBy by) {
  std::string out = std::string(GroupName(by)) + ",calls,total_seconds,average_seconds\n";
  for (const ReportRow& r : rows)
    out += CsvField(r.Group) + "," + std::to_string(r.Calls) + "," + std::to_string(r.TotalSeconds) + "," + Seconds(r) +
           "\n";
  return out;
}

std::string JsonString(const std::string& s) {
  std::string q = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\')
      q += std::string("\\") + static_cast<char>(c);
    else if (c < 0x20)
      q += common::Format("\\u%04x", c);
    else
      q += static_cast<char>(c);
  }
  return q + "\"";
}

std::string Json(const std::vector<ReportRow>& rows, GroupBy by) {
  std::string out = "[";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ReportRow& r = rows[i];
    out += std::string(i ? ",\n " : "\n ") + "{" + JsonString(GroupName(by)) + ": " + JsonString(r.Group) +
           ", \"calls\": " + std::to_string(r.Calls) + ", \"total_seconds\": " + std::to_string(r.TotalSeconds) +
           ", \"average_seconds\": " + Seconds(r) + "}";
  }
  return out + (rows.empty() ? "]\n" : "\n]\n");
}

}  // namespace

std::string AlignedTable(const std::vector<std::vector<std::string>>& cells, const std::vector<bool>& right,
                         bool totalLine) {
  std::vector<std::size_t> widths(right.size(), 0);
  for (const auto& row : cells)
    for (std::size_t i = 0; i < widths.size(); ++i) widths[i] = std::max(widths[i], Width(row[i]));
  std::string out;
  for (std::size_t n = 0; n < cells.size(); ++n) {
    if (totalLine && n + 1 == cells.size()) {
      std::size_t all = 2 * (widths.size() - 1);
      for (std::size_t w : widths) all += w;
      out += std::string(all, '-') + "\n";
    }
    std::string line;
    for (std::size_t i = 0; i < widths.size(); ++i) line += (i ? "  " : "") + Pad(cells[n][i], widths[i], right[i]);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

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
  if (!CheckExchange(store, opts)) return 1;
  if (!store.Report(FilterOf(opts), opts.By, rows)) {
    Tell(Shown("хранилище: "_cp) + store.Reason());
    return 1;
  }
  return WriteOutput(FormatReport(rows, opts.By, opts.Format)) ? 0 : 1;
}

}  // namespace kvt::stncalls

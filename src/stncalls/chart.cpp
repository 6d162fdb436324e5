#include "stncalls/chart.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/format.h"
#include "stncalls/messages.h"
#include "stncalls/report.h"
#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

constexpr int kLeft = 70, kRight = 20, kTop = 50, kPanel = 180, kGap = 60, kMaxPlot = 960;

std::string Escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"')
      out += "&quot;";
    else if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
      out += c;
  }
  return out;
}

std::string NextDay(const std::string& day) {
  std::tm tm{};
  if (!strptime(day.c_str(), "%Y-%m-%d", &tm)) return {};
  std::time_t t = timegm(&tm) + 86400;
  gmtime_r(&t, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
  return text;
}

// One panel: bars of value(row) under its title, the largest value at the top.
template <typename Value>
std::string Panel(const std::vector<ReportRow>& bars, int top, const std::string& title, const char* colour,
                  Value value) {
  int64_t most = 1;
  for (const ReportRow& r : bars) most = std::max<int64_t>(most, value(r));
  const int n = static_cast<int>(bars.size());
  const int step = std::max(4, std::min(40, kMaxPlot / std::max(1, n)));
  std::string svg =
      common::Format("<text x=\"%d\" y=\"%d\" class=\"panel\">%s</text>\n", kLeft, top - 8, Escaped(title).c_str());
  svg += common::Format("<text x=\"%d\" y=\"%d\" class=\"axis\" text-anchor=\"end\">%lld</text>\n", kLeft - 6, top + 10,
                        static_cast<long long>(most));
  svg +=
      common::Format("<text x=\"%d\" y=\"%d\" class=\"axis\" text-anchor=\"end\">0</text>\n", kLeft - 6, top + kPanel);
  svg += common::Format("<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"#444\"/>\n", kLeft, top + kPanel,
                        kLeft + n * step, top + kPanel);
  const int labelEvery = std::max(1, 28 / step);
  for (int i = 0; i < n; ++i) {
    const int64_t v = value(bars[i]);
    const int h = static_cast<int>(v * kPanel / most);
    const int x = kLeft + i * step;
    svg += common::Format(
        "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"><title>%s: %lld</title></rect>\n", x + 1,
        top + kPanel - h, step - 2, h, colour, Escaped(bars[i].Group).c_str(), static_cast<long long>(v));
    if (i % labelEvery == 0)
      svg += common::Format("<text x=\"%d\" y=\"%d\" class=\"axis\" text-anchor=\"middle\">%s</text>\n", x + step / 2,
                            top + kPanel + 14,
                            Escaped(bars[i].Group.size() == 10 ? bars[i].Group.substr(5) : bars[i].Group).c_str());
  }
  return svg;
}

ReportRow EmptyBar(const std::string& group) {
  ReportRow r;
  r.Group = group;
  return r;
}

}  // namespace

std::vector<ReportRow> ChartBars(const std::vector<ReportRow>& rows, GroupBy by) {
  std::vector<ReportRow> bars;
  if (by == GroupBy::Hour) {
    for (int h = 0; h < 24; ++h) bars.push_back(EmptyBar(common::Format("%02d", h)));
    for (const ReportRow& r : rows) {
      const int h = std::atoi(r.Group.c_str());
      if (h >= 0 && h < 24) bars[h] = r;
    }
    return bars;
  }
  std::size_t next = 0;
  for (std::string day = rows.empty() ? "" : rows.front().Group; !day.empty() && day <= rows.back().Group;
       day = NextDay(day)) {
    if (next < rows.size() && rows[next].Group == day)
      bars.push_back(rows[next++]);
    else
      bars.push_back(EmptyBar(day));
  }
  return bars;
}

std::string ChartSvg(const std::vector<ReportRow>& bars, GroupBy by, const std::string& title) {
  const int n = std::max<int>(1, static_cast<int>(bars.size()));
  const int step = std::max(4, std::min(40, kMaxPlot / n));
  const int width = kLeft + n * step + kRight, height = kTop + 2 * kPanel + kGap + 40;
  const std::string per = Shown(by == GroupBy::Hour ? " по часам суток"_cp : " по дням"_cp);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += common::Format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n",
                        width, height, width, height);
  svg +=
      "<style>text{font-family:sans-serif;fill:#222}.title{font-size:16px;font-weight:bold}"
      ".panel{font-size:13px}.axis{font-size:10px}</style>\n";
  svg += common::Format("<rect width=\"%d\" height=\"%d\" fill=\"#fff\"/>\n", width, height);
  svg += common::Format("<text x=\"%d\" y=\"24\" class=\"title\">%s</text>\n", kLeft, Escaped(title).c_str());
  svg += Panel(bars, kTop, Shown("Звонки"_cp) + per, "#3b6fb6", [](const ReportRow& r) { return r.Calls; });
  svg += Panel(bars, kTop + kPanel + kGap, Shown("Минуты"_cp) + per, "#4c9a52",
               [](const ReportRow& r) { return (r.TotalSeconds + 59) / 60; });
  return svg + "</svg>\n";
}

bool MakeChart(Store& store, const Options& opts, std::string& svg, std::string& reason) {
  const CallQuery q = QueryOf(opts);
  ReportResult result;
  if (!RunQuery(store, q, nullptr, result)) {
    reason = Shown("хранилище: "_cp) + store.Reason();
    return false;
  }
  const std::string title = CoverageLine(q, result.Exchanges, result.Total.First, result.Total.Last);
  svg = ChartSvg(ChartBars(result.Rows, opts.By), opts.By, title);
  return true;
}

int RunChart(Store& store, const Options& opts) {
  std::string svg, reason;
  if (!MakeChart(store, opts, svg, reason)) {
    Tell(reason);
    return 1;
  }
  std::FILE* f = std::fopen(opts.Out.c_str(), "w");
  const bool ok = f && std::fwrite(svg.data(), 1, svg.size(), f) == svg.size();
  const int err = errno;
  if (f && std::fclose(f) != 0 && ok) {
    Tell(opts.Out + ": " + std::strerror(errno));
    return 1;
  }
  if (!ok) {
    Tell(opts.Out + ": " + std::strerror(err));
    return 1;
  }
  return 0;
}

}  // namespace kvt::stncalls

/*
 * Turns grouped call totals into one SVG document with two bar panels, calls above and minutes
 * below. MakeChart checks the exchange, runs the query and passes its rows through ChartBars,
 * which fills the gaps between hours or days; ChartSvg then settles the bar step and page width
 * and has Panel draw each half. RunChart writes the file only after MakeChart succeeds, so a
 * failed query does not touch it. The day path needs rows in ascending day order, which
 * SortBy::Group gives.
 */
#include "stncalls/chart.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "common/format.h"
#include "stncalls/exchanges.h"
#include "stncalls/messages.h"
#include "stncalls/output.h"
#include "stncalls/report.h"
#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

// Places in pixels: the plot's left edge leaves room for the y labels.
constexpr int kLeft = 70, kRight = 30, kTop = 56, kPanel = 180, kGap = 70, kBottom = 44;
// kMaxPlot is a soft limit: BarStep does not go below 4 pixels, so 400 days make a plot of 1600.
constexpr int kMaxPlot = 1200, kMinWidth = 640, kWidestBar = 80;
// A label's width in pixels for each of its characters, by font size.
constexpr int kAxisCharWidth = 6, kTitleCharWidth = 10;
constexpr int kYTicks = 5;

// Control characters other than tab are dropped, line ends included, as XML 1.0 does not allow
// most of them even escaped. The cast matters where char is signed: the bytes of Cyrillic letters
// would otherwise be negative and be dropped too.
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

// Characters of a UTF-8 text.
int Length(const std::string& utf8) {
  // Bytes of the form 10xxxxxx continue a character and are not counted, so a six-letter Russian
  // word of 12 bytes gives 6.
  return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Works in UTC, where a day is 86400 seconds, so a clock change cannot repeat or skip a day. Text
// that does not parse gives "", which ends the loop in ChartBars.
std::string NextDay(const std::string& day) {
  std::tm tm{};
  if (!strptime(day.c_str(), "%Y-%m-%d", &tm)) return {};
  std::time_t t = timegm(&tm) + 86400;
  gmtime_r(&t, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
  return text;
}

// A step of 1, 2 or 5 times a power of ten that divides most into at most kYTicks parts.
int64_t TickStep(int64_t most) {
  // For most = 37 the steps 1, 2 and 5 reach only 5, 10 and 25; the next step, 10, reaches 50 and
  // is taken.
  for (int64_t power = 1;; power *= 10)
    for (int64_t m : {1, 2, 5})
      if (most <= m * power * kYTicks) return m * power;
}

int BarStep(int bars) { return std::max(4, std::min(40, kMaxPlot / std::max(1, bars))); }

// One panel: bars of value(row) under its title on a scale of round steps,
// with a grid line and a label at each, and as many x labels as fit.
template <typename Value>
std::string Panel(const std::vector<ReportRow>& bars, int step, int top, const std::string& title, const char* colour,
                  Value value) {
  // Starting at 1 keeps scale above zero when no row has calls; the divisions below rely on it.
  int64_t most = 1;
  for (const ReportRow& r : bars) most = std::max<int64_t>(most, value(r));
  // The scale is most rounded up to a whole step, 37 to 40 with a step of 10, so no bar rises
  // above the top grid line.
  const int64_t tick = TickStep(most), scale = (most + tick - 1) / tick * tick;
  const int n = static_cast<int>(bars.size()), right = kLeft + n * step;
  std::string svg =
      common::Format("<text x=\"%d\" y=\"%d\" class=\"panel\">%s</text>\n", kLeft, top - 10, Escaped(title).c_str());
  for (int64_t v = 0; v <= scale; v += tick) {
    const int y = top + kPanel - static_cast<int>(v * kPanel / scale);
    svg += common::Format("<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" class=\"%s\"/>\n", kLeft, y, right, y,
                          v == 0 ? "base" : "grid");
    svg += common::Format("<text x=\"%d\" y=\"%d\" class=\"axis y\" text-anchor=\"end\">%lld</text>\n", kLeft - 6,
                          y + 4, static_cast<long long>(v));
  }
  const int labelChars = n > 0 ? Length(bars.front().Group) : 0;
  // The first label's length is taken for all. A day has 10 characters and needs 72 pixels with
  // the spare 12: at a step of 40 every second bar is labelled, at 77 each one.
  const int labelEvery = std::max(1, (labelChars * kAxisCharWidth + 12 + step - 1) / step);
  for (int i = 0; i < n; ++i) {
    const int64_t v = value(bars[i]);
    // A small value can round down to height 0; the rect's title, which browsers show as a
    // tooltip, still has the exact number.
    const int h = static_cast<int>(v * kPanel / scale);
    const int x = kLeft + i * step;
    svg += common::Format(
        "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"><title>%s: %lld</title></rect>\n", x + 1,
        top + kPanel - h, std::max(1, step - 2), h, colour, Escaped(bars[i].Group).c_str(), static_cast<long long>(v));
    if (i % labelEvery == 0)
      svg += common::Format("<text x=\"%d\" y=\"%d\" class=\"axis x\" text-anchor=\"middle\">%s</text>\n", x + step / 2,
                            top + kPanel + 16, Escaped(bars[i].Group).c_str());
  }
  return svg;
}

ReportRow EmptyBar(const std::string& group) {
  ReportRow r;
  r.Group = group;
  return r;
}

}  // namespace

std::vector<ReportRow> ChartBars(const std::vector<ReportRow>& rows, GroupBy by, const std::string& from,
                                 const std::string& to) {
  std::vector<ReportRow> bars;
  if (by == GroupBy::Hour) {
    // All 24 bars exist before the rows are placed by index, so here the order of the rows does
    // not matter.
    for (int h = 0; h < 24; ++h) bars.push_back(EmptyBar(common::Format("%02d", h)));
    for (const ReportRow& r : rows) {
      const int h = std::atoi(r.Group.c_str());
      if (h >= 0 && h < 24) bars[h] = r;
    }
    return bars;
  }
  // Without rows the one end that is given serves as both, which draws a single empty day; with
  // neither end both stay "" and there are no bars.
  const std::string first = !from.empty() ? from : rows.empty() ? to : rows.front().Group;
  const std::string last = !to.empty() ? to : rows.empty() ? from : rows.back().Group;
  std::size_t next = 0;
  for (std::string day = first; !day.empty() && day <= last; day = NextDay(day)) {
    while (next < rows.size() && rows[next].Group < day) ++next;
    if (next < rows.size() && rows[next].Group == day)
      bars.push_back(rows[next++]);
    else
      bars.push_back(EmptyBar(day));
  }
  return bars;
}

std::string ChartSvg(const std::vector<ReportRow>& bars, GroupBy by, const std::string& title) {
  const int n = std::max<int>(1, static_cast<int>(bars.size()));
  const int plot = kLeft + n * BarStep(n) + kRight;
  const int width = std::max({kMinWidth, plot, kLeft + Length(title) * kTitleCharWidth + kRight});
  // Seven days on the minimum width of 640 share 540 pixels and get 77 each; 24 hours already need
  // 1060 and keep a step of 40.
  const int step = std::max(BarStep(n), std::min(kWidestBar, (width - kLeft - kRight) / n));  // the width filled
  const int height = kTop + 2 * kPanel + kGap + kBottom;
  const std::string per = Shown(by == GroupBy::Hour ? " по часам суток"_cp : " по дням"_cp);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += common::Format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n",
                        width, height, width, height);
  svg +=
      "<style>text{font-family:sans-serif;fill:#222}.title{font-size:16px;font-weight:bold}"
      ".panel{font-size:13px}.axis{font-size:10px}.grid{stroke:#ddd}.base{stroke:#444}</style>\n";
  svg += common::Format("<rect width=\"%d\" height=\"%d\" fill=\"#fff\"/>\n", width, height);
  svg += common::Format("<text x=\"%d\" y=\"26\" class=\"title\">%s</text>\n", kLeft, Escaped(title).c_str());
  svg += Panel(bars, step, kTop, Shown("Звонки"_cp) + per, "#3b6fb6", [](const ReportRow& r) { return r.Calls; });
  // Minutes are rounded up once, on the group's sum: 61 seconds show as 2.
  svg += Panel(bars, step, kTop + kPanel + kGap, Shown("Минуты"_cp) + per, "#4c9a52",
               [](const ReportRow& r) { return (r.TotalSeconds + 59) / 60; });
  return svg + "</svg>\n";
}

bool MakeChart(Store& store, const Options& opts, std::string& svg, std::string& reason) {
  if (!CheckExchange(store, opts)) return false;
  const CallQuery q = QueryOf(opts);
  ReportResult result;
  if (!RunQuery(store, q, nullptr, result)) {
    reason = Shown("хранилище: "_cp) + store.Reason();
    return false;
  }
  const std::string title = CoverageLine(q, result.Exchanges, result.Total.First, result.Total.Last);
  const std::vector<ReportRow> bars = ChartBars(result.Rows, opts.By, q.Filter.From, q.Filter.To);
  svg = ChartSvg(bars, opts.By, title);
  return true;
}

int RunChart(Store& store, const Options& opts) {
  std::string svg, reason;
  if (!MakeChart(store, opts, svg, reason)) {
    if (!reason.empty()) Tell(reason);
    return 1;
  }
  return WriteWholeFile(opts.Out, svg) ? 0 : 1;
}

}  // namespace kvt::stncalls

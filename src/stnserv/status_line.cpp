/*
 * Builds one line of text from the identified link and shows it on the console or in a window.
 * ShowStatus gives the console the composed line, while the window gets it through FitStatusLine,
 * which composes once to measure and again with a shortened name if needed. The link must be
 * identified first, since nothing here asks the exchange.
 */
#include "stnserv/status_line.h"

#include <algorithm>

#include "common/console.h"
#include "common/err_report.h"
#include "common/format.h"
#include "stnserv/status_window.h"
#include "text/cp866.h"

namespace kvt::stnserv {

namespace {

constexpr std::size_t kLineChars = 255;

std::string StationClock(const link::StationLink& link) {
  // The conversion gets copies, so the link keeps its own day and time.
  uint16_t day = link.StationDay, units = link.StationTime;
  link::CalendarTime t;
  link::UnitsToDateTime(day, units, link.UnitSeconds, t);
  return common::Format("   %02u-%02u-%04u  %02u:%02u:%02u", t.Day + 1u, t.Month + 1u, 1980u + t.Years, t.Hours + 0u,
                        t.Minutes + 0u, t.Seconds + 0u);
}

}  // namespace

std::string ComposeStatusLine(const link::StationLink& link, const std::string& stationName) {
  std::string line = "Korvalis ";
  const int lines = link.Trunks + link.Extensions;
  switch (link.Model) {
    case 1:
      line += common::Format("Р%d"_cp, lines);
      if (link.StationFlags & 0x01) line += "D";
      line += "  Версия ПО:"_cp + link.Version;
      line += (link.StationFlags & 0x08) ? "  Офис"_cp : "  АТС"_cp;
      break;
    case 2:
    case 3:
      // A station name takes the place of the letter and line count; without one, model 2 with 8
      // trunks and 32 extensions shows 40 after its letter.
      line +=
          !stationName.empty() ? stationName : common::Format("%c%d", link.Model == 2 ? "С"_cp[0] : "Т"_cp[0], lines);
      if (link.FactoryNumber != 0) line += common::Format("  зав.N %05d"_cp, link.FactoryNumber);
      line += "  Версия ПО:"_cp + link.Version;
      break;
    default: return line + " ?";
  }
  line += StationClock(link);
  if (line.size() > kLineChars) line.resize(kLineChars);
  return line;
}

std::string FitStatusLine(const link::StationLink& link, const std::string& stationName, std::size_t width) {
  std::string line = ComposeStatusLine(link, stationName);
  // Only models 2 and 3 show the name, so cutting it would not shorten the other lines.
  if (line.size() > width && stationName.size() > 1 && (link.Model == 2 || link.Model == 3)) {
    // A line of 84 in a width of 78 with a name of 10 loses 6 characters of the name. One always
    // stays, as an empty name would bring the letter and line count back.
    const std::size_t cut = std::min(line.size() - width, stationName.size() - 1);
    line = ComposeStatusLine(link, stationName.substr(0, stationName.size() - cut));
  }
  if (line.size() > width) line.resize(width);
  return line;
}

bool ShowStatus(Stnserv& s, bool waitForKey) {
  // The window test starts the screen, so it is made only in dialog mode.
  if (!s.Opts.OptD || !StatusWindowAvailable()) {
    const std::string line = ComposeStatusLine(s.Link, s.Link.StationName);
    common::ConsoleWrite(std::string("\n") + kProgramName + " -- " + line + "\n");
    common::ConsoleFlush();
    return true;
  }
  if (ShowStatusWindow(FitStatusLine(s.Link, s.Link.StationName, kStatusLineCols), waitForKey)) return true;
  s.Err.SetErr(kProgramName, common::ERR_CXL, "");
  return false;
}

}  // namespace kvt::stnserv

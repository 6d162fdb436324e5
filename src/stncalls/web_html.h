// The pieces of the web report's HTML: every text escaped, a page around a
// body, a table whose columns sort in the browser (by the script the server
// itself serves), and that script and the style sheet.
#pragma once

#include <string>
#include <vector>

namespace kvt::stncalls {

// The text with &, <, >, " and ' written as entities.
std::string HtmlEscaped(const std::string& utf8);

// A whole page: the title, the navigation and the body (already HTML).
std::string HtmlPage(const std::string& title, const std::string& body);

struct HtmlTable {
  std::vector<std::string> Head;
  std::vector<std::vector<std::string>> Rows;   // texts
  std::vector<std::vector<std::string>> Links;  // per row and column an address, "" for none
  std::vector<std::string> Foot;                // the total line, empty for none
  std::vector<bool> Numeric;                    // per column: right-aligned, sorted as a number
};

std::string HtmlTableOf(const HtmlTable& table);

// A link (the address and text escaped here).
std::string HtmlLink(const std::string& address, const std::string& text);

extern const char kWebScript[];  // served as /static/report.js
extern const char kWebStyle[];   // served as /static/report.css

}  // namespace kvt::stncalls

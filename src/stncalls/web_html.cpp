/*
 * Builds HTML as strings, from single escaped texts up to a whole page, and holds the script and
 * style sheet the page links to. HtmlTableOf and HtmlLink escape the texts they are given, while
 * HtmlPage takes its body as finished HTML, so a caller escapes texts it adds itself. Markup,
 * script and style are tied by names: the class sortable, the class n and the aria-sort attribute
 * have to change together.
 */
#include "stncalls/web_html.h"

#include "stncalls/messages.h"
#include "text/cp866.h"

namespace kvt::stncalls {

// Cells compare as numbers only when both have a key: "1:02:03" gives 3723 and "2,5" gives 2.5;
// otherwise their texts are compared by locale. The first click sorts largest first, since a
// heading without aria-sort counts as not descending. For #sort=N the heading is marked descending
// beforehand, so that sortBy turns it to ascending. Columns count from 0. Only rows of the first
// tbody are moved, by appending them again, so a total in tfoot stays at the bottom. Attribute
// data-script is set last, once the headings have their buttons.
const char kWebScript[] = R"js('use strict';
// Sorts a table by the column whose heading is clicked; a second click turns the order.
(function () {
  function key(text) {
    var t = text.trim();
    if (/^-?\d+(:\d\d)+$/.test(t)) {
      return t.split(':').reduce(function (a, p) { return a * 60 + Number(p); }, 0);
    }
    if (/^-?\d+([.,]\d+)?$/.test(t)) return Number(t.replace(',', '.'));
    return null;
  }
  function sortBy(table, column, heading) {
    var body = table.tBodies[0];
    var rows = Array.prototype.slice.call(body.rows);
    var down = heading.getAttribute('aria-sort') !== 'descending';
    rows.sort(function (a, b) {
      var x = a.cells[column].textContent, y = b.cells[column].textContent;
      var kx = key(x), ky = key(y), order;
      if (kx !== null && ky !== null) order = kx - ky;
      else order = x.localeCompare(y);
      return down ? -order : order;
    });
    Array.prototype.forEach.call(heading.parentNode.cells, function (h) { h.removeAttribute('aria-sort'); });
    heading.setAttribute('aria-sort', down ? 'descending' : 'ascending');
    rows.forEach(function (r) { body.appendChild(r); });
  }
  // An address ending in #sort=N (#sort=-N largest first) opens the first table sorted by column N.
  var asked = /^#sort=(-?)(\d+)$/.exec(location.hash);
  document.querySelectorAll('table.sortable').forEach(function (table, index) {
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (heading, column) {
      var button = document.createElement('button');
      button.type = 'button';
      button.textContent = heading.textContent;
      heading.textContent = '';
      heading.appendChild(button);
      button.addEventListener('click', function () { sortBy(table, column, heading); });
      if (asked && index === 0 && Number(asked[2]) === column) {
        if (!asked[1]) heading.setAttribute('aria-sort', 'descending');
        sortBy(table, column, heading);
      }
    });
  });
  document.documentElement.setAttribute('data-script', 'ready');
})();
)js";

// The sort arrows are drawn from the aria-sort the script sets, so the heading's text itself never
// changes. A table wider than the screen scrolls inside .scroll instead of widening the page, and
// min(100%, 36em) lets a grid column shrink below 36em on a narrow screen.
const char kWebStyle[] = R"css(* { box-sizing: border-box; }
body { margin: 0; font: 15px/1.4 sans-serif; color: #222; background: #f6f7f9; }
header { background: #274b7a; color: #fff; padding: 0.6em 1em; display: flex; flex-wrap: wrap; gap: 0.4em 1.2em;
  align-items: baseline; }
header a { color: #fff; text-decoration: none; }
header .brand { font-weight: bold; font-size: 1.1em; }
main { max-width: 1240px; margin: 0 auto; padding: 1em; }
h1 { font-size: 1.35em; margin: 0.2em 0 0.4em; }
h2 { font-size: 1.1em; margin: 1.2em 0 0.4em; }
.coverage { color: #555; margin: 0 0 0.8em; }
.cards { display: grid; grid-template-columns: repeat(auto-fit, minmax(11em, 1fr)); gap: 0.8em; }
.card { background: #fff; border: 1px solid #d8dce3; border-radius: 6px; padding: 0.6em 0.9em; }
.card .figure { font-size: 1.5em; font-weight: bold; }
.grid { display: grid; grid-template-columns: repeat(auto-fit, minmax(min(100%, 36em), 1fr)); gap: 0 1.5em; }
.scroll { overflow-x: auto; background: #fff; border: 1px solid #d8dce3; border-radius: 6px; }
table { border-collapse: collapse; width: 100%; }
th, td { padding: 0.3em 0.6em; border-bottom: 1px solid #e6e8ec; text-align: left; white-space: nowrap; }
td.n, th.n { text-align: right; font-variant-numeric: tabular-nums; }
thead th { background: #eef1f5; position: sticky; top: 0; }
tfoot td { font-weight: bold; border-top: 2px solid #c8ced8; }
th button { font: inherit; font-weight: bold; background: none; border: 0; padding: 0; cursor: pointer; color: inherit; }
th[aria-sort=ascending] button::after { content: " \25B2"; }
th[aria-sort=descending] button::after { content: " \25BC"; }
img.chart { max-width: 100%; height: auto; background: #fff; border: 1px solid #d8dce3; border-radius: 6px; }
.formats { font-size: 0.9em; margin: 0.3em 0; }
form.filters { display: flex; flex-wrap: wrap; gap: 0.5em; align-items: end; margin: 0 0 1em; }
form.filters label { display: flex; flex-direction: column; font-size: 0.85em; }
form.filters input, form.filters select { font: inherit; padding: 0.2em; min-width: 7em; }
@media (max-width: 600px) {
  body { font-size: 14px; }
  main { padding: 0.5em; }
  th, td { padding: 0.25em 0.4em; }
}
)css";

// One pass over the source text, so the & of an entity just written is not escaped again. Calling
// it twice on a text would do that: & becomes &amp; and then &amp;amp;. The five characters are
// ASCII, so the bytes of longer UTF-8 characters are copied as they are.
std::string HtmlEscaped(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// An address /list?from=a&to=b is written with &amp; in href, which the browser reads back as &.
// Percent-encoding of the values has to be done before the address comes here.
std::string HtmlLink(const std::string& address, const std::string& text) {
  return "<a href=\"" + HtmlEscaped(address) + "\">" + HtmlEscaped(text) + "</a>";
}

std::string HtmlPage(const std::string& title, const std::string& body) {
  static const struct {
    const char* Address;
    const char* Text;
  } kNav[] = {{"/report?by=extension", "Абоненты"_cp},
              {"/report?by=number", "Номера"_cp},
              {"/report?by=trunk", "СЛ"_cp},
              {"/report?by=day", "Дни"_cp},
              {"/report?by=month", "Месяцы"_cp},
              {"/list", "Звонки"_cp},
              {"/exchanges", "Станции"_cp}};
  std::string nav = "<a class=\"brand\" href=\"/\">stncalls</a>";
  // The addresses are fixed, so moving to another section drops the filters of the current page.
  for (const auto& n : kNav) nav += HtmlLink(n.Address, Shown(n.Text));
  return "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         HtmlEscaped(title) +
         "</title>\n<link rel=\"stylesheet\" href=\"/static/report.css\">\n"
         "<script src=\"/static/report.js\" defer></script>\n</head>\n<body>\n<header>" +
         nav + "</header>\n<main>\n" + body + "</main>\n</body>\n</html>\n";
}

std::string HtmlTableOf(const HtmlTable& t) {
  // Columns beyond the end of Numeric count as text, so a short list is allowed.
  auto numeric = [&](std::size_t c) { return c < t.Numeric.size() && t.Numeric[c]; };
  std::string out = "<div class=\"scroll\"><table class=\"sortable\">\n<thead><tr>";
  for (std::size_t c = 0; c < t.Head.size(); ++c)
    out += std::string(numeric(c) ? "<th class=\"n\">" : "<th>") + HtmlEscaped(t.Head[c]) + "</th>";
  out += "</tr></thead>\n<tbody>\n";
  for (std::size_t r = 0; r < t.Rows.size(); ++r) {
    out += "<tr>";
    for (std::size_t c = 0; c < t.Rows[r].size(); ++c) {
      // Links may have fewer rows or columns than Rows; a missing entry means no link. The
      // conditional yields a temporary string, which the reference keeps alive to the end of the
      // loop body.
      const std::string& link = r < t.Links.size() && c < t.Links[r].size() ? t.Links[r][c] : "";
      out += std::string(numeric(c) ? "<td class=\"n\">" : "<td>") +
             (link.empty() ? HtmlEscaped(t.Rows[r][c]) : HtmlLink(link, t.Rows[r][c])) + "</td>";
    }
    out += "</tr>\n";
  }
  out += "</tbody>\n";
  // Written as tfoot, outside the tbody, so that sorting in the browser leaves the total in place.
  if (!t.Foot.empty()) {
    out += "<tfoot><tr>";
    for (std::size_t c = 0; c < t.Foot.size(); ++c)
      out += std::string(numeric(c) ? "<td class=\"n\">" : "<td>") + HtmlEscaped(t.Foot[c]) + "</td>";
    out += "</tr></tfoot>\n";
  }
  return out + "</table></div>\n";
}

}  // namespace kvt::stncalls

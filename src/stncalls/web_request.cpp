/*
 * Turns a query into command-line arguments, and a query with changes back into an address.
 * Parsing picks the page's form out of format, refuses names outside a fixed list and hands the
 * rest to ParseOptions, then puts in the server's own store and tariffs. Building an address
 * percent-encodes names and values, but not the path.
 */
#include "stncalls/web_request.h"

#include <vector>

#include "stncalls/messages.h"
#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

// The names an address may give: the command line's options of a report
// and a list, without those that name files.
bool Allowed(const std::string& name) {
  for (const char* n : {"exchange", "from", "to", "extension", "trunk", "number", "min-duration", "hours", "direction",
                        "by", "sort", "top", "sep"})
    if (name == n) return true;
  return false;
}

std::string Encoded(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The byte must be unsigned: a negative char shifted by 4 would index outside kHex. A blank,
  // 0x20, becomes %20, and a UTF-8 letter one escape per byte.
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool FormOf(const std::string& value, WebForm& form) {
  // The order must match WebForm's enumerators, because the index found is cast to one.
  static const char* const kNames[] = {"html", "table", "csv", "json"};
  for (int i = 0; i < 4; ++i)
    if (value == kNames[i]) {
      form = static_cast<WebForm>(i);
      return true;
    }
  return false;
}

}  // namespace

bool ParseWebRequest(const WebParams& params, const Options& server, WebRequest& out, std::string& reason) {
  std::vector<std::string> args = {"report"};
  out.Form = WebForm::Html;
  for (const auto& [name, value] : params) {
    if (value.empty()) continue;  // a form's field left empty
    if (name == "format") {
      if (!FormOf(value, out.Form)) {
        reason = "format=" + value + Shown(": html, table, csv или json"_cp);
        return false;
      }
      // Html is the page's own form, so it never reaches the command line's parser.
      if (out.Form != WebForm::Html) args.insert(args.end(), {"--format", value});
      continue;
    }
    if (!Allowed(name)) {
      reason = Shown("неизвестный отбор "_cp) + name;
      return false;
    }
    args.insert(args.end(), {"--" + name, value});
  }
  if (!ParseOptions(args, out.Opts, reason)) return false;
  // Set after parsing, so these two hold the server's values whatever ParseOptions left there.
  out.Opts.Db = server.Db;
  out.Opts.Tariffs = server.Tariffs;
  return true;
}

std::string WebAddress(const std::string& path, const WebParams& params, const WebParams& changes) {
  WebParams all;
  // A name in changes drops all its old values, even when the new one is empty: by=trunk&top=5
  // with top="" gives ?by=trunk. The multimap puts the names in sorted order.
  for (const auto& [name, value] : params)
    if (changes.find(name) == changes.end()) all.emplace(name, value);
  for (const auto& [name, value] : changes)
    if (!value.empty()) all.emplace(name, value);
  std::string out = path;
  char sep = '?';
  for (const auto& [name, value] : all) {
    out += sep + Encoded(name) + "=" + Encoded(value);
    sep = '&';
  }
  return out;
}

}  // namespace kvt::stncalls

// A web page's address as the options of the command line: the filters,
// grouping, sort, top list and format named as the command line's options
// (?from=...&extension=25 is --from ... --extension 25), parsed by the same
// parser, so a page and the command line never read a filter differently.
#pragma once

#include <map>
#include <string>

#include "stncalls/cmdline.h"

namespace kvt::stncalls {

// An address's query, name to value (a name may come more than once).
using WebParams = std::multimap<std::string, std::string>;

// How a page is answered: the page itself, or its table as the command line writes it.
enum class WebForm { Html, Table, Csv, Json };

struct WebRequest {
  Options Opts;  // the store and tariffs of the server, the rest from the address
  WebForm Form = WebForm::Html;
};

// The options of the address over the server's own (its store and
// tariffs, which no address changes); false with the reason (UTF-8).
bool ParseWebRequest(const WebParams& params, const Options& server, WebRequest& out, std::string& reason);

// The address of a page with the query, some of its values replaced or
// added (a value "" drops the name).
std::string WebAddress(const std::string& path, const WebParams& params, const WebParams& changes);

}  // namespace kvt::stncalls

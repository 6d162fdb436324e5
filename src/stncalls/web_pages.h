// The pages of the web report, each from the same query and the same
// writers as the command line's report, chart and list: the overview, a
// report per grouping, the call list, the chart and the exchanges. A
// table's csv, json and text forms are the command line's output itself.
#pragma once

#include <string>

#include "stncalls/store.h"
#include "stncalls/web_request.h"

namespace kvt::stncalls {

struct WebAnswer {
  int Status = 200;
  std::string Type = "text/html; charset=utf-8";
  std::string Body;
};

// A plain-text answer (an error's reason).
WebAnswer PlainAnswer(int status, const std::string& text);

// params is the address's query as it came (for the links).
WebAnswer OverviewPage(Store& store, const WebRequest& request, const WebParams& params);
WebAnswer ReportPage(Store& store, const WebRequest& request, const WebParams& params);
WebAnswer ListPage(Store& store, const WebRequest& request, const WebParams& params);
WebAnswer ChartPage(Store& store, const WebRequest& request);
WebAnswer ExchangesPage(Store& store, const WebRequest& request);

}  // namespace kvt::stncalls

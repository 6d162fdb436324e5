// stncalls import|report|chart|list|prune|exchanges: the call records of stnserv's outputs in an
// SQL store, each call once, and reports and charts over them.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "stncalls/chart.h"
#include "stncalls/cmdline.h"
#include "stncalls/exchanges.h"
#include "stncalls/import.h"
#include "stncalls/list.h"
#include "stncalls/messages.h"
#include "stncalls/output.h"
#include "stncalls/prune.h"
#include "stncalls/report.h"
#include "stncalls/serve.h"
#include "stncalls/store.h"
#include "text/terminal_charset.h"

namespace {

using namespace kvt::stncalls;

int UsageError(const std::string& reason) {
  Tell(reason);
  std::fputs(kvt::text::ToTerminal(kUsage).c_str(), stderr);
  return 2;
}

// --help: the usage and 0; /?: the usage and 3, as the suite's other programs end after /?.
int Usage(Command asked) {
  const bool written = WriteShown(Shown(kUsage));
  return asked == Command::Usage ? 3 : written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader gone or a file-size limit is a failed write, told and cut back, not a death mid-row.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "serve") return RunServe(std::vector<std::string>(argv + 2, argv + argc));
  if (command == "web-user") return RunWebUser(std::vector<std::string>(argv + 2, argv + argc));
  Options opts;
  std::string reason;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Typed(argv[i]));
  if (!ParseOptions(args, opts, reason)) return UsageError(reason);
  if (opts.Cmd == Command::Help || opts.Cmd == Command::Usage) return Usage(opts.Cmd);
  StoreUrl url;
  if (!ParseStoreUrl(opts.Db, url, reason)) return UsageError((opts.DbGiven ? "--db " : "KVT_CALLS_DB=") + reason);
  const bool writes = opts.Cmd == Command::Import || opts.Cmd == Command::Prune;
  std::unique_ptr<Store> store = writes ? OpenStore(url, reason) : OpenStoreToRead(url, reason);
  if (!store) {
    Tell(reason);
    return 1;
  }
  if (opts.Cmd == Command::Import) return RunImport(*store, opts, isatty(STDERR_FILENO) == 1);
  if (opts.Cmd == Command::Report) return RunReport(*store, opts);
  if (opts.Cmd == Command::Exchanges) return RunExchanges(*store);
  if (opts.Cmd == Command::List) return RunList(*store, opts);
  if (opts.Cmd == Command::Prune) return RunPrune(*store, opts);
  return RunChart(*store, opts);
}

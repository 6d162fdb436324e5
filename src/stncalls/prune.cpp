/*
 * Has the store remove the calls before the given day, then reports the count on standard output
 * or the store's reason through Tell.
 */
#include "stncalls/prune.h"

#include <cstdio>

#include "stncalls/messages.h"
#include "text/cp866.h"
#include "text/terminal_charset.h"

namespace kvt::stncalls {

int RunPrune(Store& store, const Options& opts) {
  int64_t removed = 0;
  if (!store.Prune(opts.Exchange, opts.Before, removed)) {
    Tell(Shown("хранилище: "_cp) + store.Reason());
    return 1;
  }
  const std::string line =
      Shown("удалено звонков: "_cp) + std::to_string(removed) + Shown(", начатых до "_cp) + opts.Before;
  std::fputs((text::Utf8ToTerminal(line) + "\n").c_str(), stdout);
  // A failed flush gives status 1 although the calls are already gone.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace kvt::stncalls

#include "stncalls/prune.h"

#include <cstdio>

#include "stncalls/messages.h"
#include "text/cp866.h"

namespace kvt::stncalls {

int RunPrune(Store& store, const Options& opts) {
  int64_t removed = 0;
  if (!store.Prune(opts.Exchange, opts.Before, removed)) {
    Tell(Shown("хранилище: "_cp) + store.Reason());
    return 1;
  }
  std::printf("%s%lld%s%s\n", Shown("удалено звонков: "_cp).c_str(), static_cast<long long>(removed),
              Shown(", начатых до "_cp).c_str(), opts.Before.c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace kvt::stncalls

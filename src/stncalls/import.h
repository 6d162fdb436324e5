// stncalls import: every file's calls into the store in one transaction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stncalls/cmdline.h"
#include "stncalls/store.h"

namespace kvt::stncalls {

struct FileTally {
  std::string Name;
  int64_t Added = 0;
  int64_t Already = 0;
};

// The exchange the calls of an import belong to: --exchange, else the one
// exchange of a store that serves one.
std::string ImportExchange(const Options& opts);

// Imports opts.Files; the exit status (0, or 1 when a file could not be
// read, held damaged records or the store failed: the reasons on standard
// error). A store failure commits nothing. The summary line goes to
// standard output.
int RunImport(Store& store, const Options& opts, bool progress);

// The summary line (UTF-8): calls added and already there, per file.
std::string ImportSummary(const std::vector<FileTally>& files);

}  // namespace kvt::stncalls

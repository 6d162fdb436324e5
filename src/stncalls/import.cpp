/*
 * Loads the calls of all named files into the store between one Begin and one Commit. For each
 * file ImportFile opens the reader, stages its calls and lets the store add them, which yields the
 * counts for the summary. A file that is refused only sets the exit status and the next one
 * follows, while a store failure ends the run before the commit.
 */
#include "stncalls/import.h"

#include <cstdio>
#include <cstdlib>

#include "common/format.h"
#include "stncalls/call_file.h"
#include "stncalls/messages.h"
#include "stncalls/progress.h"
#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

// An exchange named by nothing else is named by its file's whole path.
std::string ExchangeOf(const Options& opts, const std::string& file) {
  if (!opts.Exchange.empty()) return opts.Exchange;
  // realpath allocates the result, so it is freed here; when it fails, the name as given is used.
  char* full = realpath(file.c_str(), nullptr);
  std::string name = full ? full : file;
  std::free(full);
  return name;
}

enum class FileEnd { Whole, Refused, StoreFailed };

// One file's calls staged and added; a damaged file adds what comes before
// its damage and is refused from there on.
FileEnd ImportFile(Store& store, const Options& opts, const std::string& file, Progress& progress, int64_t& read,
                   FileTally& tally) {
  // Lives until the function returns, so the file stays held until its calls are added.
  CallFile in;
  std::string reason;
  if (!in.Open(file, reason)) {
    Tell(file + ": " + Shown(reason));
    return FileEnd::Refused;
  }
  if (!store.StartFile(ExchangeOf(opts, file))) return FileEnd::StoreFailed;
  Call call;
  int64_t staged = 0;
  CallFile::Next next;
  while ((next = in.Read(call, reason)) == CallFile::Next::Call) {
    if (!store.Stage(call)) return FileEnd::StoreFailed;
    // read runs on across the files, so the progress count does not start again with each.
    progress.Count(++read);
    ++staged;
  }
  int64_t added = 0;
  // Reached after damage too, so the calls before it are added.
  if (!store.FinishFile(file, staged, added)) return FileEnd::StoreFailed;
  // With 100 staged and 30 added, 70 were there already. A file that could not be opened never
  // gets here, and its empty Name keeps it out of the summary.
  tally = {file, added, staged - added};
  if (next == CallFile::Next::Damaged) {
    // The progress display is ended before a message is written, as both may go to the terminal.
    progress.Finish();
    Tell(file + ": " + Shown(reason) +
         Shown(common::Format("; взято записей до неё: %lld, остальное не взято"_cp, static_cast<long long>(staged))));
    return FileEnd::Refused;
  }
  return FileEnd::Whole;
}

}  // namespace

std::string ImportSummary(const std::vector<FileTally>& files) {
  int64_t added = 0, already = 0;
  std::string each;
  for (const FileTally& f : files) {
    added += f.Added;
    already += f.Already;
    each += (each.empty() ? "" : "; ") + f.Name +
            Shown(common::Format(": добавлено %lld, уже были %lld"_cp, static_cast<long long>(f.Added),
                                 static_cast<long long>(f.Already)));
  }
  return Shown(common::Format("добавлено звонков: %lld, уже были: %lld"_cp, static_cast<long long>(added),
                              static_cast<long long>(already))) +
         (each.empty() ? "" : " (" + each + ")");
}

int RunImport(Store& store, const Options& opts, bool shown) {
  if (!store.Begin()) {
    Tell(store.Reason());
    return 1;
  }
  Progress progress(shown);
  std::vector<FileTally> tallies;
  int64_t read = 0;
  int status = 0;
  for (const std::string& file : opts.Files) {
    FileTally tally;
    const FileEnd end = ImportFile(store, opts, file, progress, read, tally);
    if (end == FileEnd::StoreFailed) {
      progress.Finish();
      Tell(Shown("хранилище: "_cp) + store.Reason() + Shown("; ничего не добавлено"_cp));
      return 1;
    }
    if (end == FileEnd::Refused) status = 1;
    if (!tally.Name.empty()) tallies.push_back(tally);
  }
  if (!store.Commit()) {
    progress.Finish();
    Tell(Shown("хранилище: "_cp) + store.Reason() + Shown("; ничего не добавлено"_cp));
    return 1;
  }
  progress.Finish();
  std::printf("%s\n", ImportSummary(tallies).c_str());
  return status;
}

}  // namespace kvt::stncalls

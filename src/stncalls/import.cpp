/*
 * Runs an import as one store transaction over the files given. RunImport begins it, ImportFile
 * stages and finishes each file in turn, and a single Commit at the end makes them all count. Two
 * kinds of trouble are kept apart: a file that is refused or damaged only turns the exit status to
 * 1 and the next file follows, while a store failure ends the run before the commit. Each finished
 * file leaves a FileTally, from which the summary line is made.
 */
#include "stncalls/import.h"

#include <algorithm>
#include <cstdio>

#include "common/format.h"
#include "stncalls/call_file.h"
#include "stncalls/messages.h"
#include "stncalls/output.h"
#include "stncalls/progress.h"
#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

// Refused covers both a file not taken at all and one whose whole records were taken but which
// held damage; either makes the exit status 1. StoreFailed ends the import.
enum class FileEnd { Whole, Refused, StoreFailed };

void TellFile(Progress& progress, const std::string& file, const std::string& reason) {
  progress.Finish();
  Tell(file + ": " + reason);
}

// One file's calls staged and added; a damaged record is told and passed
// over, and the file's end status says there was damage.
FileEnd ImportFile(Store& store, const std::string& file, Progress& progress, FileTally& tally) {
  CallFile in;
  std::string reason;
  if (!in.Open(file, reason)) {
    TellFile(progress, file, reason);
    return FileEnd::Refused;
  }
  // The store is touched only once the file is open, so an unreadable file leaves the transaction
  // as it was.
  if (!store.StartFile()) return FileEnd::StoreFailed;
  int other = 0;
  if (!store.OtherNumberWidth(in.NumberWidth(), other)) return FileEnd::StoreFailed;
  // Calls are matched by their fields, the number among them, so a number cut to a narrower field
  // would not equal the full one. With 18 digits in the file and 10 in the store, the message
  // names 10 as the width that cuts.
  if (other > 0) {
    const int narrow = std::min(other, in.NumberWidth());
    TellFile(
        progress, file,
        Shown(common::Format("номера звонков в нём до %d знаков, а в хранилище у станции уже есть звонки с номерами до "
                             "%d знаков: одни и те же звонки легли бы дважды; файл не взят (база звонков с полем TLF "
                             "в %d знаков режет номера, mkcalldb создаёт базу с полем в 18)"_cp,
                             in.NumberWidth(), other, narrow)));
    return FileEnd::Refused;
  }
  Call call;
  int64_t staged = 0, damaged = 0;
  for (CallFile::Next next; (next = in.Read(call, reason)) != CallFile::Next::End;) {
    // Damaged records stay out of staged, so the tally below counts whole ones only.
    if (next == CallFile::Next::Damaged) {
      ++damaged;
      TellFile(progress, file, reason + Shown("; запись пропущена"_cp));
      continue;
    }
    if (!store.Stage(call)) return FileEnd::StoreFailed;
    progress.Count(++staged, in.ShareRead());
  }
  progress.Storing(true);
  int64_t added = 0;
  if (!store.FinishFile(file, in.NumberWidth(), staged, added)) return FileEnd::StoreFailed;
  // Set only after FinishFile succeeded, so an empty Name marks a file not taken. Calls staged but
  // not added were there before: 100 staged and 30 added give 70 already there.
  tally = {file, added, staged - added};
  bool endDamaged = false;
  const std::string note = in.EndNote(endDamaged);
  if (!note.empty()) TellFile(progress, file, note);
  if (damaged > 0)
    TellFile(progress, file,
             Shown(common::Format("повреждённых записей пропущено: %lld, целых взято: %lld"_cp,
                                  static_cast<long long>(damaged), static_cast<long long>(staged))));
  return damaged > 0 || endDamaged ? FileEnd::Refused : FileEnd::Whole;
}

void TellStoreFailure(const Store& store) {
  Tell(Shown("хранилище: "_cp) + store.Reason() + Shown("; ничего не добавлено"_cp));
}

}  // namespace

// The totals come first, then the files in brackets: files with 3 added and 1 known, and 2 added
// and 4 known, give 5 and 5. Without files the brackets are left out.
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

std::string ImportExchange(const Options& opts) { return opts.Exchange.empty() ? kDefaultExchange : opts.Exchange; }

int RunImport(Store& store, const Options& opts, bool shown) {
  if (!store.Begin(ImportExchange(opts))) {
    TellStoreFailure(store);
    return 1;
  }
  Progress progress(shown);
  // Lets the store move the progress on during long statements. The ticker refers to the local
  // progress, so it serves only while this function runs.
  store.SetTicker([&progress](double share) { progress.Tick(share); });
  std::vector<FileTally> tallies;
  int status = 0;
  for (std::size_t i = 0; i < opts.Files.size(); ++i) {
    const std::string& file = opts.Files[i];
    FileTally tally;
    progress.StartFile(static_cast<int>(i + 1), static_cast<int>(opts.Files.size()), file);
    const FileEnd end = ImportFile(store, file, progress, tally);
    // Returning without Commit drops the calls of the earlier files too, as they share the
    // transaction.
    if (end == FileEnd::StoreFailed) {
      progress.Finish();
      TellStoreFailure(store);
      return 1;
    }
    if (end == FileEnd::Refused) status = 1;
    if (!tally.Name.empty()) tallies.push_back(tally);
  }
  progress.Storing(false);
  if (!store.Commit()) {
    progress.Finish();
    TellStoreFailure(store);
    return 1;
  }
  progress.Finish();
  // Written after the commit, so the counts told are those stored; a failed write gives 1 though
  // the calls stay in the store.
  return WriteShown(ImportSummary(tallies) + "\n") ? status : 1;
}

}  // namespace kvt::stncalls

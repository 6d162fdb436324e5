// The download state file beside an output, named after it
// ("<output>.stnserv-state"): what the output was like when the last
// download into it started, or when it ended cleanly. It tells whether that
// download may have left its last stored record in the exchange (stored, but
// killed before the request that drops it); the next download then does not
// store that record a second time. Written and synced twice a run, never per
// record; a missing, damaged or foreign file only means "may have".
#pragma once

#include <sys/types.h>

#include <string>

namespace kvt::stnserv {

class DownloadState {
 public:
  // outputPath: the Linux path of the output, opened already. Outputs that
  // are no regular file (pipes, devices) have no state.
  explicit DownloadState(std::string outputPath);

  // True when the output may end with a record its exchange still holds:
  // it changed since the state file was written (a download stored records
  // and did not end cleanly), or the state file is missing, damaged, or
  // describes another file.
  bool MayEndWithPendingRecord() const;

  // Before the first fetch, and after a clean end (every stored record
  // dropped by the exchange). A download that starts while the output may
  // end with a pending record keeps that said until it ends cleanly. A
  // failure is no error of the download: the old state file stays, and it
  // no longer matches the output.
  void MarkStarted(bool pendingBefore) { Write(false, pendingBefore); }
  void MarkEnded() { Write(true, false); }

  const std::string& Path() const { return path_; }

 private:
  struct Facts {
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;  // -1: not known to be settled
  };
  bool Output(Facts& out) const;
  bool Read(Facts& out) const;
  void Write(bool clean, bool sizeUnknown);

  std::string output_;
  std::string path_;
  bool regular_ = false;
};

}  // namespace kvt::stnserv

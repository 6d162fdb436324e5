// The progress of a long import on a terminal, one line on standard error
// written over as it goes: each stage of the import and how far it is —
// reading a file (its share read, the records and their rate), adding the
// file's calls to the store (the share added where the store tells it),
// committing — with the seconds a stage has taken while the store works.
#pragma once

#include <cstdint>
#include <string>

namespace kvt::stncalls {

class Progress {
 public:
  explicit Progress(bool shown);
  ~Progress() { Finish(); }

  // Reading file `index` (from 1) of `count`.
  void StartFile(int index, int count, const std::string& name);
  // The records read so far and the share of the file read (0..1); the line
  // is written at most a few times a second.
  void Count(int64_t records, double share);
  // The store adds the file's calls (or, with file false, commits).
  void Storing(bool file);
  // The store is still at it: the line shows the share done when it is
  // known (0..1; negative when not) and the seconds taken.
  void Tick(double share);
  // Clears the line.
  void Finish();

 private:
  void Show(const std::string& utf8, bool now);

  bool shown_;
  bool written_ = false;
  bool storing_ = false;  // the store works on its own: only Tick moves the line
  int64_t startMs_ = 0;   // of the stage
  int64_t nextMs_ = 0;
  int64_t records_ = 0;
  std::string stage_;  // the line's beginning (UTF-8)
  std::string file_;
};

}  // namespace kvt::stncalls

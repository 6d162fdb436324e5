// The progress of a long import on a terminal: records read and their rate,
// one line on standard error written over as it goes.
#pragma once

#include <cstdint>

namespace kvt::stncalls {

class Progress {
 public:
  explicit Progress(bool shown);
  ~Progress() { Finish(); }
  // The records read so far; the line is written at most a few times a second.
  void Count(int64_t records);
  // Clears the line.
  void Finish();

 private:
  bool shown_;
  bool written_ = false;
  int64_t startMs_;
  int64_t nextMs_;
  int64_t records_ = 0;
};

}  // namespace kvt::stncalls

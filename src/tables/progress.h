// What a table transfer tells while it moves records: a counter for the
// record in hand and the table's end mark, each with whether it failed. The
// flow hands in the progress window in dialog mode; a run without a screen
// hands in NoProgress.
#pragma once

namespace kvt::stnprog {

class Progress {
 public:
  virtual ~Progress() = default;
  virtual void Counter(int number, bool failed) = 0;
  // The table's end; the next report belongs to the next table.
  virtual void EndMark(bool failed) = 0;
};

// A transfer nobody watches.
class NoProgress final : public Progress {
 public:
  void Counter(int, bool) override {}
  void EndMark(bool) override {}
};

}  // namespace kvt::stnprog

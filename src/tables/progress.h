// What a table transfer tells while it moves records: a counter for the
// record in hand and the table's end mark, each with whether it failed. The
// flow hands in the progress window in dialog mode; a run without a screen
// hands in NoProgress.
// It also hears of each request that failed or was not sent and of each
// record write; by default nobody listens.
#pragma once

#include <string>

namespace kvt::stnprog {

enum class RecordWrite { Sending, Taken };

class Progress {
 public:
  virtual ~Progress() = default;
  virtual void Counter(int number, bool failed) = 0;
  // The table's end; the next report belongs to the next table.
  virtual void EndMark(bool failed) = 0;
  // A request of the transfer that failed or was not sent: its code as sent
  // and why (CP866).
  virtual void RequestFailed(int /*code*/, const std::string& /*why*/) {}
  // A record write as it is sent, and when the exchange took it.
  virtual void RecordWritten(RecordWrite) {}
};

// A transfer nobody watches.
class NoProgress final : public Progress {
 public:
  void Counter(int, bool) override {}
  void EndMark(bool) override {}
};

}  // namespace kvt::stnprog

// ZagTbl: the progress window of the table transfers in dialog mode. A row
// names each table; each table reports on its row a two-digit counter
// for the record in hand and, at its end, a check mark, in the title colour,
// or in the field colour with a short pause when the record or the table
// failed. Without Init (batch mode) every report does nothing.
#pragma once

#include "common/colors.h"
#include "tables/progress.h"

namespace kvt::stnprog {

class ZagTbl final : public Progress {
 public:
  ZagTbl(const char* title, const common::BoxColors& colors) : title_(title), colors_(colors) {}
  ~ZagTbl() override { Close(); }
  ZagTbl(const ZagTbl&) = delete;
  ZagTbl& operator=(const ZagTbl&) = delete;

  // Opens the window; false when the toolkit cannot.
  bool Init();
  bool Shown() const { return shown_; }
  void Counter(int number, bool failed) override;
  // The table's end mark; the position moves to the next table's row.
  void EndMark(bool failed) override;
  // Back to the first table's row (a repeated write).
  void Rewind() { row_ = kFirstRow; }
  void Close();

 private:
  static constexpr int kFirstRow = 3;
  void Pause(bool failed);

  const char* title_;
  const common::BoxColors& colors_;
  bool shown_ = false;
  int row_ = kFirstRow;
};

}  // namespace kvt::stnprog

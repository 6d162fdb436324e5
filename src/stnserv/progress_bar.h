// The download window's bar: 37 cells that fill with full blocks, one per
// stored record, and start again with a single block after the 37th.
#pragma once

namespace kvt::stnserv {

class ProgressBar {
 public:
  static constexpr int kCells = 37;
  static constexpr char kBlock = static_cast<char>(0xDB);  // full block in CP866

  ProgressBar();
  void Step();
  const char* Text() const { return cells_; }
  int Position() const { return position_; }

 private:
  char cells_[kCells + 1];
  int position_ = 0;
};

}  // namespace kvt::stnserv

/*
 * A full bar is blanked only by the next step, so all 37 blocks stay in the text until then.
 */
#include "stnserv/progress_bar.h"

#include <cstring>

namespace kvt::stnserv {

ProgressBar::ProgressBar() {
  std::memset(cells_, ' ', kCells);
  cells_[kCells] = '\0';
}

void ProgressBar::Step() {
  if (position_ == kCells) {
    std::memset(cells_, ' ', kCells);
    position_ = 0;
  }
  cells_[position_++] = kBlock;
}

}  // namespace kvt::stnserv

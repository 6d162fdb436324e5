/*
 * Orders lines through a min-heap: with kept_ 2, putting b, c, a writes a; Drain adds b, c.
 */
#include "stncalls/sorted_lines.h"

namespace kvt::stncalls {

void SortedLines::Put(std::string line, std::string& out) {
  held_.push(std::move(line));
  if (held_.size() <= kept_) return;
  out += held_.top();
  held_.pop();
}

void SortedLines::Drain(std::string& out) {
  for (; !held_.empty(); held_.pop()) out += held_.top();
}

}  // namespace kvt::stncalls

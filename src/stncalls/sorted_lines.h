// Lines put out in their byte order over a window of the latest ones: a
// stream that is nearly in order (calls of a file, each a little before or
// after its neighbours) comes out in order with a bounded memory. A line
// further out of place than the window comes out late, after greater ones.
#pragma once

#include <cstddef>
#include <functional>
#include <queue>
#include <string>
#include <vector>

namespace kvt::stncalls {

class SortedLines {
 public:
  explicit SortedLines(std::size_t kept = 16384) : kept_(kept) {}

  // Takes a line; when more than the window's lines are held, the least
  // goes to out.
  void Put(std::string line, std::string& out);
  // Every line held, the least first, to out.
  void Drain(std::string& out);

 private:
  std::size_t kept_;
  std::priority_queue<std::string, std::vector<std::string>, std::greater<>> held_;
};

}  // namespace kvt::stncalls

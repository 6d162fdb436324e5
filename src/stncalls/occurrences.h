// Which time a call of a file is among the calls with the same fields, told
// as the calls stream by with a bounded memory: the most recent calls are
// kept with their counts, the oldest forgotten first. A call that started no
// later than a forgotten one cannot be told (an equal call may be among the
// forgotten), so the caller takes another way for it.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>

#include "stncalls/call.h"

namespace kvt::stncalls {

class Occurrences {
 public:
  explicit Occurrences(std::size_t kept = 16384) : kept_(kept) {}

  // The call's number among the equal calls so far (from 1), or 0 when it
  // cannot be told; a call told is counted in.
  int Next(const Call& call);
  void Clear();

 private:
  std::size_t kept_;
  std::unordered_map<std::string, int> counts_;
  std::deque<const std::string*> order_;  // keys of counts_, the oldest first
  std::string forgotten_;                 // the latest start among the forgotten calls
  std::string key_;
};

}  // namespace kvt::stncalls

/*
 * Numbers equal calls by counting them under a key of all their compared fields, joined by tabs
 * with the start first.
 */
#include "stncalls/occurrences.h"

namespace kvt::stncalls {

int Occurrences::Next(const Call& c) {
  if (c.Started <= forgotten_) return 0;
  key_.assign(c.Started);
  for (const std::string* t : {&c.ProgramNumber, &c.Station, &c.Number}) {
    key_ += '\t';
    key_ += *t;
  }
  for (int n : {c.Duration, c.Extension, c.Trunk}) {
    key_ += '\t';
    key_ += std::to_string(n);
  }
  auto [at, added] = counts_.try_emplace(key_, 0);
  if (added) {
    // Pointers to the map's keys stay valid when it rehashes; only erasing the entry ends them.
    order_.push_back(&at->first);
    if (order_.size() > kept_) {
      const std::string& oldest = *order_.front();
      const std::string started = oldest.substr(0, oldest.find('\t'));
      // Calls leave in order of arrival, not of start, so the latest start is kept. It is copied
      // out before the erase frees the key.
      if (started > forgotten_) forgotten_ = started;
      counts_.erase(oldest);
      order_.pop_front();
    }
  }
  return ++at->second;
}

void Occurrences::Clear() {
  counts_.clear();
  order_.clear();
  forgotten_.clear();
}

}  // namespace kvt::stncalls

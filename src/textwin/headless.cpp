/*
 * Plays a queued script back as the input of a program: the push methods append keys, mouse
 * events, calls and idle waits, and Poll consumes them from the front. Calls run inside Poll on
 * the way to the next input, so a snapshot copies the screen last presented.
 */
#include "textwin/headless.h"

#include <cstdio>
#include <cstdlib>

#include "textwin/keys.h"
#include "textwin/toolkit.h"

namespace kvt::textwin {

void HeadlessScreen::PushKey(uint16_t code) { script_.push_back({InputEvent::OfKey(code), nullptr}); }

void HeadlessScreen::PushKeys(std::initializer_list<uint16_t> codes) {
  for (uint16_t c : codes) PushKey(c);
}

void HeadlessScreen::PushText(std::string_view cp866) {
  for (char c : cp866) PushKey(KeyForChar(static_cast<uint8_t>(c)));
}

void HeadlessScreen::PushMouse(MouseEvent event) { script_.push_back({InputEvent::OfMouse(event), nullptr}); }

void HeadlessScreen::PushClick(int row, int col, unsigned button) {
  PushMouse({MouseEvent::Kind::Press, button, row, col});
  PushMouse({MouseEvent::Kind::Release, button, row, col});
}

void HeadlessScreen::PushCall(std::function<void()> fn) { script_.push_back({InputEvent{}, std::move(fn)}); }

void HeadlessScreen::PushSnapshot() {
  PushCall([this] { snapshots_.push_back(shown_); });
}

void HeadlessScreen::Present(const CellScreen& screen) { shown_ = screen; }

void HeadlessScreen::PushIdle(int count) {
  for (int i = 0; i < count; ++i) script_.push_back({InputEvent{}, nullptr, true});
}

PollResult HeadlessScreen::Poll(InputEvent& event, int timeoutMs) {
  while (!script_.empty() && script_.front().call) {
    // Leaves the queue before it runs, so a call that itself reads input does not meet its own
    // entry again.
    auto fn = std::move(script_.front().call);
    script_.pop_front();
    fn();
  }
  if (!script_.empty() && script_.front().idle) {
    // Times out at once without sleeping; PollFor polls again while its own time lasts.
    script_.pop_front();
    return PollResult::Timeout;
  }
  if (script_.empty()) {
    // A look with timeout 0 counts only towards the runaway limit, which aborts on empty poll
    // 10001.
    if (timeoutMs != 0) ++exhausted_;
    if (++emptyPolls_ > kRunawayLimit) {
      std::fprintf(stderr, "headless screen: the program keeps polling for input after the script ended\n");
      std::abort();
    }
    return PollResult::Exhausted;
  }
  event = script_.front().event;
  script_.pop_front();
  return PollResult::Event;
}

bool HeadlessScreen::DiscardTypeAhead() {
  if (!typeAhead_) return false;
  for (auto it = script_.begin(); it != script_.end() && !it->call && !it->idle;) {
    if (it->event.kind != InputEvent::Kind::Key) {
      ++it;
      continue;
    }
    it = script_.erase(it);
    ++dropped_;
  }
  // True even when no key was erased, so DropTypeAhead also clears the stuffed and pending keys.
  return true;
}

}  // namespace kvt::textwin

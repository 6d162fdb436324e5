// The headless back end for tests: a screen nobody sees, fed by a script of
// keys, mouse events and test calls. When the script runs out every wait ends
// as if Esc had been pressed, so no test can hang on a forgotten key, and a
// program that keeps polling an empty script is stopped.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "textwin/backend.h"

namespace kvt::textwin {

class HeadlessScreen : public Backend {
 public:
  HeadlessScreen(int rows, int cols) : rows_(rows), cols_(cols) {}

  // Script, consumed in order as the toolkit reads input.
  void PushKey(uint16_t code);
  void PushKeys(std::initializer_list<uint16_t> codes);
  // Each CP866 character as the key that types it.
  void PushText(std::string_view cp866);
  void PushMouse(MouseEvent event);
  // A press and a release of a button at a screen position.
  void PushClick(int row, int col, unsigned button = kMouseLeft);
  // Runs fn when the toolkit reaches this point of the script (before the
  // next input is read); the screen is then as the user would see it.
  void PushCall(std::function<void()> fn);
  // Keeps a copy of the screen as shown at this point of the script.
  void PushSnapshot();
  // A wait that finds nothing: the next read of input times out (count times),
  // as when the user holds a button or pauses.
  void PushIdle(int count = 1);

  const std::vector<CellScreen>& Snapshots() const { return snapshots_; }
  // The virtual screen as last presented.
  const CellScreen& Shown() const { return shown_; }
  int Beeps() const { return beeps_; }
  // Waits that found the script empty (each ended as Esc).
  int ExhaustedReads() const { return exhausted_; }
  // Polls of every kind (waits and looks) that found the script empty.
  int EmptyPolls() const { return emptyPolls_; }
  // A program that keeps polling an empty script is stuck in a loop: after
  // this many empty polls the test process is aborted with a message.
  static constexpr int kRunawayLimit = 10000;
  // Script entries not yet consumed.
  std::size_t Pending() const { return script_.size(); }
  void SetMouse(bool present) { mouse_ = present; }
  void SetMonochrome(bool mono) { mono_ = mono; }
  // The script's keys as a user who types faster than the program reads:
  // the keys up to the next call, snapshot or idle entry are typed already,
  // so dropping keys typed ahead drops them (mouse events stay). Off, the
  // script is what the user types later and nothing of it is dropped.
  void SetTypeAhead(bool on) { typeAhead_ = on; }
  // Keys the program dropped as typed ahead.
  int DroppedKeys() const { return dropped_; }

  bool Available() const override { return true; }
  bool Start() override { return true; }
  void Stop() override {}
  int Rows() const override { return rows_; }
  int Cols() const override { return cols_; }
  bool HasMouse() const override { return mouse_ && reports_; }
  bool Monochrome() const override { return mono_; }
  void ReportMouse(bool on) override { reports_ = on; }
  void Present(const CellScreen& screen) override;
  PollResult Poll(InputEvent& event, int timeoutMs) override;
  bool DiscardTypeAhead() override;
  void Beep() override { ++beeps_; }

 private:
  struct Entry {
    InputEvent event;
    std::function<void()> call;  // set for a call entry
    bool idle = false;           // a wait that times out
  };

  int rows_;
  int cols_;
  bool mouse_ = true;
  bool reports_ = true;
  bool mono_ = false;
  bool typeAhead_ = false;
  int dropped_ = 0;
  std::deque<Entry> script_;
  std::vector<CellScreen> snapshots_;
  CellScreen shown_;
  int beeps_ = 0;
  int exhausted_ = 0;
  int emptyPolls_ = 0;
};

}  // namespace kvt::textwin

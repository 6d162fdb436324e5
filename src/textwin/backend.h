// The one interface between the toolkit and what shows its screen and delivers
// its input: the real terminal or the headless screen of the tests.
#pragma once

#include <cstdint>
#include <string>

#include "textwin/cell_screen.h"

namespace kvt::textwin {

// Mouse buttons as bits of a button state.
inline constexpr unsigned kMouseLeft = 1;
inline constexpr unsigned kMouseRight = 2;
inline constexpr unsigned kMouseMiddle = 4;

struct MouseEvent {
  enum class Kind { Press, Release, WheelUp, WheelDown };
  Kind kind = Kind::Press;
  unsigned button = kMouseLeft;  // one of the kMouse* bits for Press and Release
  int row = 0;
  int col = 0;
};

struct InputEvent {
  enum class Kind { Key, Mouse };
  Kind kind = Kind::Key;
  uint16_t key = 0;
  MouseEvent mouse;

  static InputEvent OfKey(uint16_t code) { return InputEvent{Kind::Key, code, {}}; }
  static InputEvent OfMouse(MouseEvent m) { return InputEvent{Kind::Mouse, 0, m}; }
};

enum class PollResult {
  Event,     // an event was delivered
  Timeout,   // nothing arrived in the time given
  Exhausted  // no input will ever arrive (the script of a headless screen ran out)
};

class Backend {
 public:
  virtual ~Backend() = default;

  // The display can be taken (for the terminal: standard input and output are
  // a usable terminal).
  virtual bool Available() const = 0;
  // Why the display cannot be taken (CP866), empty when it can or when there
  // is nothing to say.
  virtual std::string Unavailable() const { return ""; }
  // Takes over the display; false when it cannot be used.
  virtual bool Start() = 0;
  // Gives the display back; a later Start takes it again. Idempotent.
  virtual void Stop() = 0;

  // Size of the screen the toolkit should draw on, and whether the mouse is
  // reported: of the running display, or what a start would give.
  virtual int Rows() const = 0;
  virtual int Cols() const = 0;
  virtual bool HasMouse() const = 0;
  // The display shows no colours (attributes become bold and reverse video).
  virtual bool Monochrome() const = 0;
  // Asks for mouse reports or stops them (kept for the next start).
  virtual void ReportMouse(bool on) = 0;

  // Brings the display up to date with the virtual screen.
  virtual void Present(const CellScreen& screen) = 0;

  // Waits at most timeoutMs (0: only looks) for the next input event. It may
  // end early with Timeout (an event that gives nothing, a resize).
  virtual PollResult Poll(InputEvent& event, int timeoutMs) = 0;

  // Drops keys typed ahead of the program; false when this back end keeps them
  // (a test script is what the user types later, never type-ahead).
  virtual bool DiscardTypeAhead() = 0;

  virtual void Beep() = 0;
};

}  // namespace kvt::textwin

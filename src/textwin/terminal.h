// The terminal back end: the virtual screen shown through ncursesw, keys and
// mouse events read from the terminal. The virtual screen is at least 80 x 25;
// a smaller terminal shows its top left part as long as everything drawn fits
// there, and otherwise a notice of the size needed.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "textwin/backend.h"

namespace kvt::textwin {

// The smallest screen the programs' windows are laid out for.
inline constexpr int kMinRows = 25;
inline constexpr int kMinCols = 80;

namespace term {
struct TerminalState;  // ncurses' screen and what goes with it while it runs
}

class TerminalScreen : public Backend {
 public:
  TerminalScreen();
  ~TerminalScreen() override;
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Standard input and output are terminals and TERM names a usable terminal.
  static bool TerminalThere();

  bool Available() const override { return TerminalThere(); }
  std::string Unavailable() const override;
  bool Start() override;
  void Stop() override;
  int Rows() const override;
  int Cols() const override;
  bool HasMouse() const override;
  bool Monochrome() const override;
  void ReportMouse(bool on) override;
  void Present(const CellScreen& screen) override;
  PollResult Poll(InputEvent& event, int timeoutMs) override;
  bool DiscardTypeAhead() override;
  void Beep() override;

 private:
  void Setup();
  void DefineKeys();
  void OnResize();
  void Show();
  void ShowCells();
  void ShowTooSmall(int needRows, int needCols);
  void DrawCell(int row, int col, const Cell& cell);
  bool Translate(int status, unsigned int wch, InputEvent& event);

  std::unique_ptr<term::TerminalState> t_;  // set while the terminal is taken
  bool unknownTerm_ = false;                // the last start found no description of TERM
  bool reports_ = true;
  std::map<int, uint16_t> extraKeys_;  // ncurses key codes of the sequences defined at start
};

}  // namespace kvt::textwin

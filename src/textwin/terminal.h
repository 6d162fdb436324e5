// The terminal back end: the virtual screen shown through ncursesw, keys and
// mouse events read from the terminal.
#pragma once

#include <map>
#include <memory>

#include "textwin/backend.h"

namespace kvt::textwin {

// The smallest terminal the programs' screens are laid out for.
inline constexpr int kMinRows = 25;
inline constexpr int kMinCols = 80;

class TerminalScreen : public Backend {
 public:
  // Takes over the terminal; nullptr when ncurses cannot start on it.
  static std::unique_ptr<TerminalScreen> Open();
  ~TerminalScreen() override;

  int Rows() const override { return rows_; }
  int Cols() const override { return cols_; }
  bool HasMouse() const override { return mouse_ && reports_; }
  bool Monochrome() const override;
  void ReportMouse(bool on) override;
  void Present(const CellScreen& screen) override;
  PollResult Poll(InputEvent& event, int timeoutMs) override;
  bool DiscardTypeAhead() override;
  void Beep() override;
  void Stop() override;

 private:
  TerminalScreen() = default;
  void Setup();
  void DefineKeys();
  void OnResize();
  void Repaint();
  void ShowTooSmall();
  void DrawCell(int row, int col, const Cell& cell);
  bool Translate(int status, unsigned int wch, InputEvent& event);

  int rows_ = kMinRows;
  int cols_ = kMinCols;
  bool mouse_ = false;
  bool reports_ = true;
  bool stopped_ = false;
  bool tooSmall_ = false;
  CellScreen last_;                    // the virtual screen as last presented
  CellScreen drawn_;                   // what the terminal shows of it
  std::map<int, uint16_t> extraKeys_;  // ncurses key codes of the sequences defined at start
};

}  // namespace kvt::textwin

// Internal: one run of EditGrid - the window, the redraw rules, the keys, the
// mouse, the cell editors and the leave question.
#pragma once

#include <string>
#include <vector>

#include "grid/grid.h"
#include "grid/grid_view.h"
#include "textwin/backend.h"

namespace kvt::grid {

class GridEditor {
 public:
  GridEditor(GridTbl& g, const MenuColors& question, bool shadow)
      : g_(g), question_(question), shadow_(shadow), nav_(g.view_) {}
  int Run();

  // Ticks the loop pauses after a bar action, and after a page move by the bar.
  static constexpr int kBarPause = 3;
  static constexpr int kBarPagePause = 6;

 private:
  static constexpr int kStay = -1;

  bool Open();
  void Close();
  void Redraw();
  void DrawBars();  // the vertical one; the horizontal is part of the bottom border
  std::string BottomBorder() const;
  // The window's inside, row by row, as Redraw writes it.
  std::vector<std::string> Compose() const;
  void PrintCell(int row, int col);
  void UpdateThumbs();
  void PlaceCursor();
  int CursorRow() const { return headerRow_ + 1 + nav_.curRow - nav_.topRow; }
  int CursorCol() const;

  void Apply(const view::Move& m);
  int Key(uint16_t k);  // a result when leaving, else kStay
  void Edit(uint16_t firstKey);
  void StandardEditor(uint16_t firstKey);
  void Toggle();

  void Track(const textwin::InputEvent& ev);
  void WaitRelease(unsigned button);
  int LeftClick();  // a result when leaving, else kStay
  void DataClick(int row, int col);
  void HBarClick(int col);
  void VBarClick(int row);
  void MiddleToggle();
  int LeaveQuestion();

  GridTbl& g_;
  const MenuColors& question_;
  bool shadow_;
  int headerRow_ = 0;
  int pageRows_ = 1;
  float hScale_ = 0, vScale_ = 0;
  int hThumb_ = 0, vThumb_ = 0;
  int prevLevel_ = 2;
  GridView& nav_;  // the grid's own view state
  view::Layout layout_;
  // The mouse as the events tell it.
  unsigned down_ = 0, pressed_ = 0;
  int mouseRow_ = 0, mouseCol_ = 0;
};

}  // namespace kvt::grid

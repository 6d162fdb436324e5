// The editor's loop, the key table, the cell editors, the toggle and the
// leave question.
#include <algorithm>
#include <cstring>
#include <string>

#include "dialogs/dialogs.h"
#include "grid/grid_editor.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace kvt::grid {

namespace tw = textwin;
namespace key = textwin::key;

namespace {

// Typed characters that start the editor with themselves as the first key.
bool StartsEditing(uint16_t k) {
  const uint8_t c = tw::KeyChar(k);
  return c >= 32 && c <= 242;
}

// The template the field editor gets: a digit position also takes a blank, so
// a number shorter than its field (right-aligned, or typed shorter) passes
// the template test; the check routine still judges the value.
std::string FieldPattern(const std::string& templ) {
  std::string p = templ;
  bool inList = false;
  for (char& c : p) {
    if (c == '<') inList = true;
    if (c == '>') inList = false;
    if (!inList && c == '#') c = '%';
  }
  return p;
}

}  // namespace

int GridEditor::Run() {
  if (!Open()) return 0;
  int result = kStay;
  while (result == kStay) {
    tw::InputEvent ev;
    const bool holding = down_ & tw::kMouseLeft;
    const tw::PollResult r = tw::WaitEvent(ev, holding ? 0 : -1);
    if (r == tw::PollResult::Exhausted) {
      result = 0;  // no input will ever come
      break;
    }
    if (r == tw::PollResult::Event && ev.kind == tw::InputEvent::Kind::Key) {
      // Every key is read in turn, also those typed before the grid drew the
      // one before: after a move they are read as they would be alone.
      result = Key(ev.key);
      UpdateThumbs();
      continue;
    }
    if (r == tw::PollResult::Event) Track(ev);
    if ((pressed_ | down_) & tw::kMouseLeft) {
      pressed_ &= ~tw::kMouseLeft;
      result = LeftClick();
      UpdateThumbs();
    } else if (pressed_ & tw::kMouseRight) {
      pressed_ &= ~tw::kMouseRight;
      WaitRelease(tw::kMouseRight);
      result = LeaveQuestion();
    } else if (pressed_ & tw::kMouseMiddle) {
      pressed_ &= ~tw::kMouseMiddle;
      MiddleToggle();
    }
  }
  Close();
  return result;
}

void GridEditor::Apply(const view::Move& m) {
  if (m.beep) {
    tw::Beep();
    return;
  }
  const bool scrolled = m.nav.firstShown != nav_.firstShown || m.nav.topRow != nav_.topRow;
  nav_ = m.nav;
  if (scrolled) Redraw();
  PlaceCursor();
}

int GridEditor::Key(uint16_t k) {
  const int page = pageRows_;
  switch (k) {
    case key::kEsc: return LeaveQuestion();
    case key::kCtrlW: return 1;
    case key::kEnter: Edit(0); break;
    case key::kSpace: Toggle(); break;
    case key::kLeft:
    case key::kShiftTab: Apply(view::PrevEditableCol(g_, nav_)); break;
    case key::kRight:
    case key::kTab: Apply(view::NextEditableCol(g_, nav_)); break;
    case key::kUp: Apply(view::PrevRow(g_, page, nav_)); break;
    case key::kDown: Apply(view::NextRow(g_, page, nav_)); break;
    case key::kPgUp: Apply(view::PageUp(g_, page, nav_)); break;
    case key::kPgDn: Apply(view::PageDown(g_, page, nav_)); break;
    case key::kCtrlPgUp: Apply(view::FirstRow(g_, page, nav_)); break;
    case key::kCtrlPgDn: Apply(view::LastPage(g_, page, nav_)); break;
    case key::kHome: Apply(view::HomeCol(g_, nav_)); break;
    case key::kEnd: Apply(view::EndCol(g_, nav_)); break;
    case key::kCtrlHome: Apply(view::FirstEditableCol(g_, nav_)); break;
    case key::kCtrlEnd: Apply(view::LastEditableCol(g_, nav_)); break;
    default:
      if (k == key::kF4 && g_.F4Allowed()) {
        if (g_.RowCount() > 0) StandardEditor(0);
      } else if (StartsEditing(k)) {
        Edit(k);
      }
      break;
  }
  return kStay;
}

void GridEditor::Edit(uint16_t firstKey) {
  GridCol& c = g_.Col(nav_.curCol - 1);
  if (!c.editable || g_.RowCount() == 0 || (firstKey && tw::KeyChar(firstKey) < 32)) {
    tw::Beep();
    return;
  }
  if (!c.editor) {
    StandardEditor(firstKey);
    return;
  }
  // A typed first key reaches the column's editor as its first input too;
  // one it did not read is not taken for a key on the grid.
  if (firstKey) tw::StuffKey(firstKey);
  c.editor(c.Cell(nav_.curRow), nav_.curRow, nav_.curCol - 1);
  tw::DropStuffedKeys();
  c.Cell(nav_.curRow)[c.Width] = '\0';
  c.ColChanged = 1;
  PrintCell(nav_.curRow, nav_.curCol);
  PlaceCursor();
}

void GridEditor::StandardEditor(uint16_t firstKey) {
  GridCol& c = g_.Col(nav_.curCol - 1);
  const view::Placed* p = layout_.Find(nav_.curCol);
  if (!p) return;
  char* cell = c.Cell(nav_.curRow);
  const std::string before = cell;
  const std::size_t length = std::max(c.templ.size(), static_cast<std::size_t>(c.Width));
  std::string buffer(cell);
  buffer.resize(length + 1, '\0');

  tw::FormField field;
  field.row = CursorRow() - g_.Top() - 1;
  field.col = p->textCol - g_.Left() - 1;
  field.buffer = buffer.data();
  field.pattern = FieldPattern(c.templ);
  field.keepText = true;
  field.view = p->clipCol - p->textCol + 1;
  if (c.check) field.check = c.check;
  tw::Form form;
  form.fields.push_back(std::move(field));
  form.normalAttr = g_.NormalAttr();
  form.fieldAttr = g_.FieldAttr();
  if (firstKey) tw::StuffKey(firstKey);
  if (tw::RunForm(form) == 0) {
    std::string text(buffer.c_str()), was = before;
    text.resize(static_cast<std::size_t>(c.Width), ' ');
    was.resize(text.size(), ' ');
    if (text != was) {  // blanks that only fill the field out are no change
      std::memcpy(cell, text.data(), text.size());
      c.ColChanged = 1;
    }
  }
  PrintCell(nav_.curRow, nav_.curCol);
  PlaceCursor();
}

void GridEditor::Toggle() {
  GridCol& c = g_.Col(nav_.curCol - 1);
  const auto& flags = g_.RowFlags();
  if (!c.toggleAllowed || g_.RowCount() == 0 || (!flags.empty() && flags[static_cast<std::size_t>(nav_.curRow)] != 1)) {
    tw::Beep();
    return;
  }
  c.ColChanged = 1;
  char* cell = c.Cell(nav_.curRow);
  cell[0] = cell[0] == ' ' || cell[0] == '\0' ? '1' : ' ';
  PrintCell(nav_.curRow, nav_.curCol);
  PlaceCursor();
}

int GridEditor::LeaveQuestion() {
  if (!g_.AnyChanged()) return 0;
  const char* buttons[] = {"Сохранить изменения"_cp, "Выход"_cp};
  switch (dialogs::AskChoice("Таблица была изменена :"_cp, buttons, 2, question_)) {
    case 1: return 1;
    case 2: return 0;
    case 0: PlaceCursor(); return kStay;
    default: return 1;  // the question could not be shown
  }
}

int GridTbl::EditGrid(const MenuColors& question, bool shadow) { return GridEditor(*this, question, shadow).Run(); }

}  // namespace kvt::grid

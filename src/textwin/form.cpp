/*
 * Runs a table of text fields as one input loop over the active window. Every field gets a parsed
 * template and its own editor; a key passes the hook first, then either moves between fields or
 * goes to the current editor. Leaving a field and completing the form both depend on the current
 * field's template test and check. Edits stay in the editors, so completion copies them to the
 * caller's buffers while Esc only repaints the original texts. Preparation has to succeed first,
 * because drawing needs the editors and the origin it sets.
 */
#include "textwin/form.h"

#include <cstring>
#include <memory>

#include "textwin/errors.h"
#include "textwin/keys.h"
#include "textwin/state.h"
#include "textwin/toolkit.h"

namespace kvt::textwin {

namespace {

struct FieldState {
  // Points into the caller's Form, so its field table must not change while the form runs.
  const FormField* def;
  FieldTemplate tmpl;
  std::unique_ptr<FieldEditor> editor;
  std::string original;  // the buffer's text as it came
  int view = 0;          // columns on screen
  int first = 0;         // first position shown (a field narrower than its length scrolls)

  // Scrolls so the cursor is in view.
  void Follow() {
    const int cursor = editor->Cursor();
    if (cursor < first) first = cursor;
    // Makes the cursor's position the last column shown: with view 10, first 0 and cursor 12,
    // first becomes 3 and positions 3 to 12 are visible.
    if (cursor >= first + view) first = cursor - view + 1;
  }
};

class FormRun {
 public:
  explicit FormRun(const Form& form) : form_(form) {}

  int Run() {
    if (int code = Prepare()) return detail::Fail(code), -1;
    // Created after Prepare, so a bad definition leaves the cursor alone; its destructor restores
    // the cursor on return.
    detail::CursorKeeper cursor;
    ShowCursor();
    for (std::size_t i = 0; i < fields_.size(); ++i) Draw(static_cast<int>(i), false);
    fields_[current_].editor->Enter();
    for (;;) {
      Draw(current_, true);
      PlaceCursor();
      InputEvent ev = detail::ReadEvent();
      // A click on a field is used up here even if the move is refused, and the hook does not see
      // it. A click elsewhere goes on to KeyOf.
      if (detail::PointerClick(ev) && Click(ev.mouse.row, ev.mouse.col)) continue;
      uint16_t k = detail::KeyOf(ev);
      if (!k) continue;
      bool complete = false;
      if (form_.hook) {
        FormHookResult r = form_.hook(FormKey{k, current_, Editor().Text()});
        k = r.key;
        complete = r.complete;
      }
      if (k == key::kEsc) return Cancel();
      // Act stands first so that a completion asked for by the hook does not skip the key. The key
      // may change the current field, and the test below then applies to the new one.
      if (k) complete = Act(k) || complete;
      if (complete && FieldAccepted(current_)) return Complete();
    }
  }

 private:
  FieldEditor& Editor() { return *fields_[current_].editor; }

  int Prepare() {
    const detail::Window* w = detail::ActiveOrFail();
    if (!w) return err::kNoWindow;
    if (form_.fields.empty()) return err::kNoFields;
    origin_ = {w->InnerTop(), w->InnerLeft()};
    for (const FormField& f : form_.fields) {
      FieldState s{&f, {}, nullptr, f.buffer ? f.buffer : ""};
      if (!f.buffer || !FieldTemplate::Parse(f.pattern, s.tmpl)) return err::kFormat;
      s.view = f.view > 0 && f.view < s.tmpl.Length() ? f.view : s.tmpl.Length();
      if (f.row < 0 || f.col < 0 || f.row >= w->InnerRows() || f.col + s.view > w->InnerCols()) return err::kCoords;
      fields_.push_back(std::move(s));
    }
    // The editors refer to the templates: made once the fields no longer move.
    for (FieldState& s : fields_) {
      std::string start = s.def->keepText ? s.original.substr(0, static_cast<std::size_t>(s.tmpl.Length())) : "";
      s.editor = std::make_unique<FieldEditor>(s.tmpl, start, s.def->conv);
    }
    return err::kNone;
  }

  void Draw(int i, bool editing) {
    FieldState& s = fields_[i];
    if (editing) s.Follow();
    detail::St().screen.Write(
        origin_.row + s.def->row, origin_.col + s.def->col,
        s.editor->Text().substr(static_cast<std::size_t>(s.first), static_cast<std::size_t>(s.view)),
        editing ? form_.fieldAttr : form_.normalAttr);
  }

  void PlaceCursor() {
    const FieldState& s = fields_[current_];
    SetCursor(origin_.row + s.def->row, origin_.col + s.def->col + s.editor->Cursor() - s.first);
  }

  // Acts on a key; true when it completes the form.
  bool Act(uint16_t k) {
    const int last = static_cast<int>(fields_.size()) - 1;
    switch (k) {
      case key::kCtrlEnter: return true;
      case key::kEnter:
        if (current_ == last) return true;
        MoveTo(current_ + 1);
        return false;
      case key::kTab:
      case key::kDown: MoveTo(current_ == last ? 0 : current_ + 1); return false;
      case key::kShiftTab:
      case key::kUp: MoveTo(current_ == 0 ? last : current_ - 1); return false;
      default: break;
    }
    if (Editor().Key(k) == FieldEditor::Outcome::Refused) Beep();
    return false;
  }

  // The template test (not for an all-blank text), then the check routine.
  bool FieldAccepted(int i) {
    FieldState& s = fields_[i];
    const std::string& text = s.editor->Text();
    bool blank = text.find_first_not_of(' ') == std::string::npos;
    if (!blank && !s.tmpl.Matches(text)) {
      Beep();
      return false;
    }
    if (!s.def->check) return true;
    // The check works on a copy; its changes go back into the editor and onto the screen even when
    // it refuses the field.
    std::string checked = text;
    int verdict = s.def->check(checked);
    s.editor->SetText(checked);
    Draw(i, i == current_);
    return verdict == 0;
  }

  void MoveTo(int i, int pos = -1) {
    // Staying in the same field needs no tests, so a click inside it only places the cursor.
    if (i != current_ && !FieldAccepted(current_)) return;
    // Repaints the field being left in the normal colours while current_ still names it; the loop
    // in Run draws the new one.
    Draw(current_, false);
    current_ = i;
    if (pos < 0)
      Editor().Enter();
    else
      Editor().Place(pos);
  }

  bool Click(int row, int col) {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const FieldState& s = fields_[i];
      int r = origin_.row + s.def->row, c = origin_.col + s.def->col;
      if (row == r && col >= c && col < c + s.view) {
        // Turns a screen column into a text position: a click on the third column of a field
        // scrolled to first 3 gives 2 + 3 = 5.
        MoveTo(static_cast<int>(i), col - c + s.first);
        return true;
      }
    }
    return false;
  }

  int Cancel() {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const FieldState& s = fields_[i];
      std::string shown = s.original.substr(0, static_cast<std::size_t>(s.view));
      // Pads short originals with blanks so that they cover what was typed.
      shown.resize(static_cast<std::size_t>(s.view), ' ');
      detail::St().screen.Write(origin_.row + s.def->row, origin_.col + s.def->col, shown, form_.normalAttr);
    }
    detail::Fail(err::kEsc);
    return 1;
  }

  int Complete() {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      FieldState& s = fields_[i];
      std::string text = s.editor->Text();
      // For an all-blank text the search gives npos, and npos + 1 wraps to 0, so the whole text is
      // erased.
      if (!s.def->keepText) text.erase(text.find_last_not_of(' ') + 1);
      std::memcpy(s.def->buffer, text.c_str(), text.size() + 1);
      s.first = 0;
      Draw(static_cast<int>(i), false);
    }
    detail::Ok();
    return 0;
  }

  const Form& form_;
  std::vector<FieldState> fields_;
  struct {
    int row = 0, col = 0;
  } origin_;
  int current_ = 0;
};

}  // namespace

int RunForm(const Form& form) { return FormRun(form).Run(); }

}  // namespace kvt::textwin

/*
 * Key handles the movement and deletion keys itself and hands characters to Type, which asks the
 * template before changing anything. Text length stays equal to the template's throughout:
 * whatever is inserted or erased is balanced at the right end. The fresh_ flag, set by Enter,
 * makes the first accepted character wipe the old text.
 */
#include "textwin/field_editor.h"

#include <algorithm>

#include "text/cp866.h"
#include "textwin/keys.h"

namespace kvt::textwin {

// Only a reference to the template is kept, so it must outlive the editor.
FieldEditor::FieldEditor(const FieldTemplate& tmpl, std::string text, CaseConv conv) : tmpl_(tmpl), conv_(conv) {
  SetText(std::move(text));
}

void FieldEditor::SetText(std::string text) {
  // Longer text is cut and shorter text padded with blanks; cursor and fresh_ are left as they
  // are.
  text.resize(static_cast<std::size_t>(tmpl_.Length()), ' ');
  text_ = std::move(text);
}

void FieldEditor::Enter() {
  cursor_ = 0;
  fresh_ = true;
}

void FieldEditor::Place(int pos) {
  cursor_ = std::clamp(pos, 0, tmpl_.Length() - 1);
  fresh_ = false;
}

void FieldEditor::DeleteAt(int pos) {
  text_.erase(static_cast<std::size_t>(pos), 1);
  text_ += ' ';
}

FieldEditor::Outcome FieldEditor::Type(uint8_t c) {
  // Conversion comes before the check, so a typed y satisfies a list such as <YN>.
  if (conv_ == CaseConv::Upper) c = text::UpperChar(c, true);
  if (!tmpl_.Accepts(cursor_, c)) return Outcome::Refused;
  const int last = tmpl_.Length() - 1;
  // Reached only for an accepted character, so a refused one cannot wipe the field. A full field
  // is no obstacle here, even in insert mode, since it is blanked first.
  if (fresh_) {
    text_.assign(text_.size(), ' ');
    fresh_ = false;
  } else if (insert_ && text_[last] != ' ') {
    return Outcome::Refused;  // inserting would push a character out
  }
  if (insert_) {
    // With "AB  " and the cursor at 1, typing X gives "AXB "; the blank dropped at the end keeps
    // the length.
    text_.insert(static_cast<std::size_t>(cursor_), 1, static_cast<char>(c));
    text_.pop_back();
  } else {
    text_[cursor_] = static_cast<char>(c);
  }
  cursor_ = std::min(cursor_ + 1, last);
  return Outcome::Done;
}

FieldEditor::Outcome FieldEditor::Key(uint16_t k) {
  const int last = tmpl_.Length() - 1;
  switch (k) {
    case key::kLeft:
      if (cursor_ == 0) return Outcome::Refused;
      --cursor_;
      break;
    case key::kRight:
      if (cursor_ == last) return Outcome::Refused;
      ++cursor_;
      break;
    case key::kHome: cursor_ = 0; break;
    case key::kEnd: {
      auto lastChar = text_.find_last_not_of(' ');
      // The cursor goes just past the last non-blank, but never beyond the field: "AB  " gives 2,
      // "ABCD" gives 3.
      cursor_ = lastChar == std::string::npos ? 0 : std::min(static_cast<int>(lastChar) + 1, last);
      break;
    }
    case key::kBackspace:
      if (cursor_ == 0) return Outcome::Refused;
      DeleteAt(--cursor_);
      break;
    case key::kDelete: DeleteAt(cursor_); break;
    case key::kInsert: insert_ = !insert_; break;
    default: {
      uint8_t c = KeyChar(k);
      if (c < 32 || c == 127) return Outcome::NotMine;
      return Type(c);
    }
  }
  // Any editing key that worked ends replacement, so moving or deleting first keeps the old text
  // for editing. Refused keys return earlier and leave the flag set.
  fresh_ = false;
  return Outcome::Done;
}

}  // namespace kvt::textwin

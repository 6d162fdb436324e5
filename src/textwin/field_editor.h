// Editing one form field: the text (always the field's length, blank-padded),
// the cursor and the insert mode, driven by keys.
#pragma once

#include <cstdint>
#include <string>

#include "textwin/field_template.h"

namespace kvt::textwin {

enum class CaseConv { None, Upper };

class FieldEditor {
 public:
  enum class Outcome {
    Done,     // the key was an editing key and did its work
    Refused,  // an editing key that cannot act here (the user hears a beep)
    NotMine,  // not an editing key
  };

  FieldEditor(const FieldTemplate& tmpl, std::string text, CaseConv conv);

  // Left, Right, Home, End, Backspace, Delete, Insert and typed characters.
  // The first character typed after entering the field replaces its text.
  Outcome Key(uint16_t key);
  // The cursor comes into the field: at its start, the next typed character replacing the text.
  void Enter();
  // Puts the cursor on a position (a click); the text is then edited, not replaced.
  void Place(int pos);
  void SetText(std::string text);

  const std::string& Text() const { return text_; }
  int Cursor() const { return cursor_; }
  bool Inserting() const { return insert_; }

 private:
  Outcome Type(uint8_t c);
  void DeleteAt(int pos);

  const FieldTemplate& tmpl_;
  std::string text_;
  CaseConv conv_;
  int cursor_ = 0;
  bool insert_ = false;
  bool fresh_ = true;
};

}  // namespace kvt::textwin

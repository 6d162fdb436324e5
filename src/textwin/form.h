// Forms in the active window, defined as a table of fields over the caller's
// text buffers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "textwin/field_editor.h"

namespace kvt::textwin {

struct FormField {
  int row = 0, col = 0;    // inner position in the active window
  char* buffer = nullptr;  // the caller's zero-terminated CP866 text; room for the field's length + 1
  std::string pattern;     // template (field_template.h); its positions give the field's length
  CaseConv conv = CaseConv::None;
  // Keep-text mode: editing starts from the buffer's text and the buffer
  // receives the text blank-filled to the field's length. Otherwise the field
  // starts blank and the buffer receives the text without trailing blanks.
  bool keepText = false;
  // Run when the cursor leaves the field and at completion from it, after the
  // template test (skipped for an all-blank field). Gets the text (the field's
  // length, blank-padded), may change it; 0 accepts, anything else keeps the
  // cursor in the field.
  std::function<int(std::string& text)> check;
  // Columns the field takes on screen; 0 (or more than its length): its
  // length. A narrower field scrolls its text to keep the cursor in view.
  int view = 0;
};

// What the key hook sees: every key before the form acts on it.
struct FormKey {
  uint16_t key;
  int field;                // index of the current field
  const std::string& text;  // its text being edited
};

struct FormHookResult {
  uint16_t key = 0;       // the key the form then processes (0: none)
  bool complete = false;  // end the form as completed (after the current field's tests)
};

using FormHook = std::function<FormHookResult(const FormKey&)>;

struct Form {
  std::vector<FormField> fields;
  uint8_t normalAttr = 0x07;  // fields not being edited
  uint8_t fieldAttr = 0x70;   // the field being edited
  FormHook hook;
};

// Runs the form. Enter moves to the next field and completes on the last one;
// Ctrl+Enter completes from any field; Tab/Down and Shift-Tab/Up move between
// fields (round); Esc leaves. Inside a field: Left, Right, Home, End,
// Backspace, Delete, Insert (insert or overwrite) and typed characters that
// the template allows. With the pointer mouse level a click on a field moves
// there. Only completion copies the texts into the buffers.
// Returns 0 completed, 1 after Esc (error 1), -1 on a bad definition
// (error 4 no window, 5 a field outside it, 6 bad template, 7 no fields).
int RunForm(const Form& form);

}  // namespace kvt::textwin

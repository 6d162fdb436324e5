// What the two settings forms share: their window, their labels and the run
// with the save question.
#pragma once

#include <string>
#include <vector>

#include "kvtcfg/kvt_cfg.h"
#include "textwin/form.h"

namespace kvt::kvtcfg {

struct FormWindow {
  int cols, rows;  // inside
  const char* title;
  bool shadow;
};

struct Label {
  int row, col;
  const char* text;
};

// Mouse level 3, then the window centred in the form set's attributes, the
// title at the left of the top border and the keys on the bottom border. A
// toolkit failure closes what was opened and takes the exit routine.
void OpenFormWindow(const FormWindow& w, const common::MenuColors& c);

void PrintLabels(const std::vector<Label>& labels, uint8_t attr);

// An empty form in the form set's field attributes.
textwin::Form BeginForm(const common::MenuColors& c);

// The check of a text field whose value goes into the settings file as it
// stands: a value that would not read back from the file (one that begins
// with "%" ends the file's data there) is told and the field kept open.
int CheckKeptInFile(const std::string& text, const common::ColorSets& colors);

// Runs the form with the save question as its key hook. A run that ends other
// than by Esc marks the settings changed. Then the window closes, mouse level 2.
void RunFormAndClose(KvtCfg& k, textwin::Form& form);

}  // namespace kvt::kvtcfg

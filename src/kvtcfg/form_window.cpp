/*
 * Holds the steps a settings form goes through around its own fields: opening the window, printing
 * labels, setting the field colours, and running and closing. OpenFormWindow must come first, as
 * RunFormAndClose closes the window it opened. Toolkit failures while opening do not return to the
 * caller but end the program through FailToolkit.
 */
#include "kvtcfg/form_window.h"

#include "dialogs/dialogs.h"
#include "kvtcfg/save_question.h"
#include "kvtcfg/startup.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace kvt::kvtcfg {

namespace tw = textwin;

void OpenFormWindow(const FormWindow& w, const common::MenuColors& c) {
  tw::SetMouseLevel(tw::kMouseKeys | tw::kMousePointer);
  const dialogs::Box box = dialogs::PlaceBox(w.cols, w.rows);
  const auto inside = common::Attr(c.Window);
  if (!tw::OpenWindow(box.Top, box.Left, box.Bottom, box.Right, tw::kBorderSingle, common::Attr(c.Border), inside))
    FailToolkit();
  if (w.shadow) dialogs::AddShadow();
  if (!tw::SetTitle(w.title, tw::kTitleLeft, inside) ||
      !tw::BorderText(tw::Edge::Bottom, 5, "[F10-Конец]"_cp, inside) ||
      !tw::BorderText(tw::Edge::Bottom, 20, "[Esc-Выход]"_cp, inside)) {
    // The code is taken before the window closes and put back after, so closing cannot replace the
    // error that is reported.
    const int code = tw::ErrorCode();
    tw::CloseWindow();
    tw::SetErrorCode(code);
    FailToolkit();
  }
}

void PrintLabels(const std::vector<Label>& labels, uint8_t attr) {
  for (const Label& l : labels) tw::PrintAt(l.row, l.col, l.text, attr);
}

tw::Form BeginForm(const common::MenuColors& c) {
  tw::Form form;
  form.normalAttr = common::Attr(c.Hot);
  form.fieldAttr = common::Attr(c.Bar);
  return form;
}

int CheckKeptInFile(const std::string& text, const common::ColorSets& colors) {
  if (common::CfgLineKeeps(text.c_str())) return 0;
  dialogs::AttnBox(" Текст, начинающийся с %, оборвал бы файл настроек "_cp, &colors.BoxBlue);
  return 1;
}

void RunFormAndClose(KvtCfg& k, tw::Form& form) {
  form.hook = SaveQuestion(k.Colors.MenuBlue);
  // A result of 1 is the run left by Esc; after it neither the change flag nor the shown marks are
  // set.
  if (tw::RunForm(form) != 1) {
    k.Cfg.Changed = true;
    // The marks make Store write back yes/no, port and station lines even when nobody edited them.
    // A pointer inside a buffer, such as the interrupt's, finds its line too.
    for (const tw::FormField& field : form.fields) k.Bufs.MarkShown(field.buffer);
  }
  tw::CloseWindow();
  tw::SetMouseLevel(tw::kMousePointer);
}

}  // namespace kvt::kvtcfg

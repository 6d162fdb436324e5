// The file-name prompt that tests the file against its use.
#include <cstdio>
#include <string>

#include "common/dos_path.h"
#include "dialogs/dialogs.h"
#include "dialogs/failure.h"
#include "textwin/toolkit.h"

namespace kvt::dialogs {

namespace {

constexpr const char* kPlace = "AskFilNam";

// What a check of the name tells the loop in Ask: only AskAgain brings the prompt back, the others
// end it.
enum class Step { Accept, AskAgain, Cancel, Failure };

// Formats a message with the name into the error state's message buffer.
void Say(ErrReport& err, const char* format, const char* name) { std::snprintf(err.Msg, sizeof err.Msg, format, name); }

// The message is cleared once shown, as a name not found is no failure for the caller to report.
Step ForReading(const char* name, ErrReport& err) {
  if (common::FileExists(name)) return Step::Accept;
  Say(err, "Файл  %s не найден"_cp, name);
  textwin::ErrorBox(err.Msg);
  err.ClearMsg();
  return Step::AskAgain;
}

// A missing file is accepted without a question. For a writable one the answer decides: button 2
// accepts the file, button 1 goes back to the prompt and Esc cancels the whole dialog.
Step ForWriting(const char* name, const MenuColors& question, ErrReport& err) {
  switch (common::CheckWriteAccess(name)) {
    case common::WriteAccess::Missing: return Step::Accept;
    case common::WriteAccess::Denied:
      Say(err, "Ошибка доступа к файлу %s "_cp, name);
      textwin::ErrorBox(err.Msg);
      return Step::AskAgain;
    case common::WriteAccess::Writable: break;
  }
  Say(err, "Файл %s уже существует"_cp, name);
  const char* const buttons[] = {"Сменить имя"_cp, "Записать в существующий файл"_cp};
  switch (AskChoice(err.Msg, buttons, 2, question)) {
    case 2: return Step::Accept;
    case 1: return Step::AskAgain;
    case 0: return Step::Cancel;
    default: return Step::Failure;
  }
}

// Gives 0 for an accepted name, 2 for Esc at either the prompt or the question, and -1 for a
// toolkit failure. name needs room for length + 1 characters and is both the text offered and the
// result, so a refused name comes up again for editing.
int Ask(const char* prompt, char* name, int length, const BoxColors& input, const MenuColors& question,
        const char* defExt, ErrReport& err, char mode) {
  for (;;) {
    const int r = AskStr(prompt, name, length, input);
    if (r < 0) break;
    if (r == 1) return 2;
    // A name that names a file is that file's, whatever its extension.
    std::string typed = name;
    // AskStr fills the text with blanks up to length, and they must go before the file is looked
    // for. In a text of blanks alone nothing is found, and npos + 1 is 0, so the whole string is
    // erased.
    typed.erase(typed.find_last_not_of(' ') + 1);
    // With the default extension "DBF", "calls" stays as typed if such a file exists; otherwise it
    // becomes "CALLS.DBF", and that is the name the checks below see.
    if (common::FileExists(typed.c_str()))
      std::snprintf(name, static_cast<std::size_t>(length) + 1, "%s", typed.c_str());
    else
      AddDefExt(name, static_cast<std::size_t>(length) + 1, name, defExt);
    // A mode that is neither reading nor writing keeps this Accept, so its name is not checked.
    Step step = Step::Accept;
    if (mode == 'R' || mode == 'r') step = ForReading(name, err);
    if (mode == 'W' || mode == 'w') step = ForWriting(name, question, err);
    if (step == Step::Accept) return 0;
    if (step == Step::Cancel) return 2;
    if (step == Step::Failure) break;
  }
  return -1;
}

}  // namespace

int AskFilNam(const char* prompt, char* name, int length, const BoxColors& input, const MenuColors& question,
              const char* defExt, ErrReport& err, char mode) {
  // An exception gives the same -1 as a toolkit failure, so both end as 7 with the place set.
  const int r = Guarded(-1, [&] { return Ask(prompt, name, length, input, question, defExt, err, mode); });
  if (r >= 0) return r;
  err.SetPlace(kPlace);
  return 7;
}

}  // namespace kvt::dialogs

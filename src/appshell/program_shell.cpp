#include "appshell/program_shell.h"

#include "common/user_notes.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace kvt::appshell {

namespace {

void (*g_programCleanUp)() = nullptr;

// The error box; a screen started only for it is given back afterwards, so
// the terminal is whole again when the exit routine shows the last message.
bool ShowInWindow(const char* text) {
  const bool wasActive = textwin::ScreenActive();
  if (!textwin::StartScreen()) return false;
  textwin::ErrorBox(text);
  if (!wasActive) textwin::EndScreen();
  return true;
}

// Code 7 carries the toolkit's description of what failed; should a path
// raise it with no toolkit error recorded, the row's own text stands, never
// the toolkit's "No error".
const char* ToolkitErrorText() {
  const int code = textwin::ErrorCode();
  return code == textwin::err::kNone ? "Ошибка CXL"_cp : textwin::ErrorText(code);
}

// The exit routine's clean-up: the program's part, then windows and terminal.
void CleanUp() {
  if (g_programCleanUp) g_programCleanUp();
  textwin::EndScreen();
}

}  // namespace

void InstallProgramShell(common::ErrReport& err, const ProgramShell& shell) {
  err.SetDefs(shell.Errors);
  err.SetUsage(shell.Usage);
  common::SetProgramErr(&err);
  common::SetWindowOutput(ShowInWindow);
  common::SetToolkitErrorText(ToolkitErrorText);
  g_programCleanUp = shell.CleanUp;
  common::SetCleanup(CleanUp);
  common::InstallMemoryHook(shell.ReportEnd);
  if (shell.NotesName) common::SetUserNotes(shell.NotesName, textwin::ScreenActive);
}

}  // namespace kvt::appshell

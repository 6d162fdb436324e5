#include "appshell/program_shell.h"

#include <cstdio>
#include <new>
#include <string>
#include <utility>

#include "appshell/link_reason.h"
#include "common/user_notes.h"
#include "link/failure.h"
#include "text/cp866.h"
#include "text/terminal_charset.h"
#include "textwin/toolkit.h"

namespace kvt::appshell {

namespace {

// The installed program: its error state, its context through the clean-up,
// and the hooks the exit routine calls.
class Shell final : public common::ExitHooks {
 public:
  void Install(common::ErrReport& err, ProgramShell program) {
    err_ = &err;
    program_ = std::move(program);
    err.SetHooks(this);
  }

  void Remove() {
    if (err_) err_->SetHooks(nullptr);
    err_ = nullptr;
    program_ = {};
    linkReason_.clear();
  }

  common::ErrReport& Err() { return err_ ? *err_ : fallback_; }
  const ProgramShell& Program() const { return program_; }

  // The link's reason of a code 4, kept for the step after the message
  // (which runs after the clean-up gave the port back).
  void KeepLinkReason() {
    if (program_.Link) linkReason_ = LinkReasonLine(Err(), *program_.Link);
    if (!linkReason_.empty()) Err().AddAfterMessage(WriteLinkReason);
  }

  // The program's part, the port, then windows and terminal.
  void CleanUp() override {
    if (program_.CleanUp) program_.CleanUp();
    if (program_.Link) program_.Link->RestorePort();
    textwin::EndScreen();
  }

  // The error box; a screen started only for it is given back afterwards, so
  // the terminal is whole again when the exit routine shows the last message.
  bool ShowInWindow(const char* text) override {
    const bool wasActive = textwin::ScreenActive();
    if (!textwin::StartScreen()) return false;
    textwin::ErrorBox(text, Reasons());
    if (!wasActive) textwin::EndScreen();
    return true;
  }

  // Code 7 carries the toolkit's description of what failed; should a path
  // raise it with no toolkit error recorded, the row's own text stands, never
  // the toolkit's "No error".
  // Why it failed, for the box: what the program told since the last box,
  // then the line's reason of a code 4 (told on standard error at exit).
  std::vector<std::string> Reasons() {
    std::vector<std::string> reasons = common::TakeHeldReasons();
    const link::StationLink* link = program_.Link;
    if (link && Err().Code == common::ERR_COM && link->LastFailure().Kind != link::FailureKind::None)
      reasons.push_back(link::DescribeFailure(link->LastFailure()));
    return reasons;
  }

  const char* ToolkitErrorText() override {
    const int code = textwin::ErrorCode();
    return code == textwin::err::kNone ? "Ошибка CXL"_cp : textwin::ErrorText(code);
  }

 private:
  common::ErrReport* err_ = nullptr;
  common::ErrReport fallback_;  // the error state before a program's is installed
  ProgramShell program_;
  std::string linkReason_;

  static void WriteLinkReason();
};

// Built on first use and never destroyed: static destruction, which runs
// after the exit routine, cannot take it from an end that comes late.
Shell& Installed() {
  static Shell* const shell = new Shell;
  return *shell;
}

void Shell::WriteLinkReason() {
  std::fputs(Installed().linkReason_.c_str(), stderr);
  std::fflush(stderr);
}

[[noreturn]] void OutOfMemory() {
  common::ErrReport& err = Installed().Err();
  err.SetCode(common::ERR_MEMORY);
  std::set_new_handler(nullptr);  // a second failure while ending must not loop
  err.Exit(Installed().Program().ReportEnd);
}

}  // namespace

void InstallProgramShell(common::ErrReport& err, ProgramShell shell) {
  err.SetDefs(shell.Errors);
  err.SetUsage(shell.Usage);
  text::UseTerminalCharset();  // before any message, so that none waits on memory for it
  const char* notesName = shell.NotesName;
  Installed().Install(err, std::move(shell));
  std::set_new_handler(OutOfMemory);
  if (!notesName) return;
  common::SetUserNotes(notesName, textwin::ScreenActive);
  err.AddAfterMessage(common::WriteHeldUserNotes);
}

void ExitProgram() {
  Shell& shell = Installed();
  common::ErrReport& err = shell.Err();
  // A run ended because no window could be opened says why on standard error.
  if (err.Code == common::ERR_CXL) {
    const std::string why = textwin::ScreenUnavailable();
    if (!why.empty()) common::TellUser(why);
  }
  shell.KeepLinkReason();
  err.Exit(shell.Program().ReportEnd);
}

void ExitProgramKilledBy(int signal) {
  Shell& shell = Installed();
  shell.Err().ExitKilledBy(signal, shell.Program().ReportEnd);
}

common::ErrReport& ProgramErr() { return Installed().Err(); }

void RemoveProgramShell() {
  Installed().Remove();
  std::set_new_handler(nullptr);
}

}  // namespace kvt::appshell

#include "appshell/program_shell.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <new>
#include <string>

#include "support/screen_text.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace tw = kvt::textwin;
using namespace kvt::common;

namespace {

const char kUsage[] = "PROG /x";

// The shared part of every program's start-up, with the program's own
// clean-up writing a mark to the pipe.
int g_markFd = -1;
void Mark(const char* text) {
  if (write(g_markFd, text, std::char_traits<char>::length(text)) < 0) std::abort();
}
void ProgramCleanUp() { Mark(tw::ScreenActive() ? "program(screen) " : "program(no screen) "); }
void AfterMessage() { Mark(tw::ScreenActive() ? "message(screen) " : "message(no screen) "); }
void AfterExit() { Mark(tw::ScreenActive() ? "exit(screen)" : "exit(no screen)"); }

struct ChildEnd {
  int status = -1;
  std::string marks;
};

// Runs body in a child that installed the shell on a headless screen with
// an open window; body ends the child through the exit path.
ChildEnd InChild(void (*body)(ErrReport&)) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    g_markFd = fds[1];
    std::atexit(AfterExit);
    static ErrReport err(true);
    kvt::appshell::InstallProgramShell(err, {FullErrTable(), kUsage, ProgramCleanUp, true});
    err.AddAfterMessage(AfterMessage);
    tw::UseHeadless(25, 80);
    if (tw::OpenWindow(5, 5, 10, 30, 0, 0x1F, 0x1F) == 0) _exit(98);
    std::fclose(stdout);  // messages are not this test's concern
    body(err);
    _exit(99);  // body did not end the program
  }
  close(fds[1]);
  ChildEnd end;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) end.marks.append(buf, n);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  end.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return end;
}

TEST(ProgramShell, AttachesTablesAndTheToolkitsErrorText) {
  ErrReport err(true);
  kvt::appshell::InstallProgramShell(err, {ProgErrTable(), kUsage, nullptr, false});
  EXPECT_EQ(&kvt::appshell::ProgramErr(), &err);
  EXPECT_EQ(err.Defs, ProgErrTable().Rows);
  EXPECT_EQ(err.KolDefs, ProgErrTable().Count);
  EXPECT_STREQ(err.Usage, kUsage);

  tw::SetErrorCode(tw::err::kFormat);
  err.SetErr("Kvt_cfg", ERR_CXL, "");
  err.ComposeMsg();
  EXPECT_EQ(std::string(err.Msg), std::string("Kvt_cfg -- ") + tw::ErrorText(tw::err::kFormat) + " ");
  tw::SetErrorCode(0);
}

// In window mode the message is the toolkit's error box; a screen started
// only for the box is given back after it.
TEST(ProgramShell, WindowMessagesInTheErrorBox) {
  ErrReport err(true);
  kvt::appshell::InstallProgramShell(err, {FullErrTable(), kUsage, nullptr, true});
  err.SetWindowMode(1);
  for (bool screenBefore : {true, false}) {
    SCOPED_TRACE(screenBefore ? "screen running" : "no screen yet");
    tw::HeadlessScreen& h = tw::UseHeadless(25, 80);
    if (!screenBefore) tw::EndScreen();
    h.PushSnapshot();
    h.PushKey(tw::key::kEnter);
    err.SetErr("AskFilNam", ERR_FILE_OPEN, "X.DAT");
    err.ReportErr();
    ASSERT_EQ(h.Snapshots().size(), 1u);
    std::string shown;
    for (const std::string& row : kvt::testing::TextRows(h.Snapshots()[0], 0, 24)) shown += row + "\n";
    EXPECT_NE(shown.find("[ Error ]"), std::string::npos) << shown;
    EXPECT_NE(shown.find(kvt::text::ToUtf8("AskFilNam -- Не открыть файл X.DAT"_cp)), std::string::npos) << shown;
    EXPECT_EQ(tw::ScreenActive(), screenBefore);
  }
  tw::EndScreen();
}

// Every end, the exit routine's, the out-of-memory hook's and a run's a
// signal stopped, runs the program's clean-up while the screen still runs,
// gives the screen back before the steps after the message, and leaves
// nothing for the process's own end to run on a screen.
TEST(ProgramShell, EndsRunTheCleanUpThenEndTheScreen) {
  struct Case {
    const char* what;
    void (*body)(ErrReport&);
    int status;
    const char* marks;
  };
  const Case cases[] = {
      {"exit routine",
       [](ErrReport& err) {
         err.SetErr("Prog", ERR_FILE_WRITE, "");
         kvt::appshell::ExitProgram();
       },
       ERR_FILE_WRITE, "program(screen) message(no screen) exit(no screen)"},
      {"out of memory", [](ErrReport&) { std::get_new_handler()(); }, ERR_MEMORY,
       "program(screen) message(no screen) exit(no screen)"},
      {"stopped by a signal", [](ErrReport&) { kvt::appshell::ExitProgramKilledBy(SIGTERM); }, 128 + SIGTERM,
       "program(screen) message(no screen) "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ChildEnd end = InChild(c.body);
    EXPECT_EQ(end.status, c.status);
    EXPECT_EQ(end.marks, c.marks);
  }
}

}  // namespace

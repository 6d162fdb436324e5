/*
 * Checks how ErrReport turns a place, a code and a detail into one message, where that message
 * goes, and how the process ends. Tests fill a report through SetErr and then either read Msg
 * after ComposeMsg or capture what ReportErr prints. Hooks stands in for the window side: it can
 * take the text or refuse it, which sends the report to the console. The exit tests run in child
 * processes, because Exit ends the process that calls it.
 */
#include "common/err_report.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "text/cp866.h"

using namespace kvt::common;
using kvt::text::ToUtf8;

namespace {

// Reporting changes the object: one built with withShown true prints nothing on a second call
// until it is re-armed, so the number and order of these calls matter in a test.
std::string ConsoleOf(ErrReport& err) {
  testing::internal::CaptureStdout();
  err.ReportErr();
  return testing::internal::GetCapturedStdout();
}

ErrReport Attached(bool withShown, ErrTable t) {
  ErrReport err(withShown);
  err.SetDefs(t);
  return err;
}

// The shell's hooks as a test sets them: what each was given is kept.
struct Hooks final : ExitHooks {
  // Written to stderr because that is the stream EXPECT_EXIT matches against its pattern.
  void CleanUp() override { std::fputs("clean;", stderr); }
  bool ShowInWindow(const char* text) override {
    if (!haveScreen) return false;
    shown = text;
    return true;
  }
  const char* ToolkitErrorText() override { return "Invalid coordinates"; }

  bool haveScreen = true;
  std::string shown;
};

}  // namespace

TEST(ErrReport, ComposesPlaceTextAndDetail) {
  struct Case {
    const char* place;
    int16_t code;
    const char* detail;
    const char* msg;
  };
  // A space separates the table text from the detail and stays when the detail is empty, so known
  // codes end in a blank. Code 0 has an empty text, which gives the two spaces in "Stnserv --  x".
  // An unknown code prints its number instead, with no blank at the end.
  const Case cases[] = {
      {"ParseCmdLine", 3, "", "ParseCmdLine -- Ошибка в командной строке "},
      {"Stnserv", 4, ": статус", "Stnserv -- Ошибка COM : статус"},
      {"MainBox", 99, "", "MainBox -- Неизвестный номер ошибки 99"},
      {"Stnserv", 0, "x", "Stnserv --  x"},
      {"", 2, "- Программа работает с версией ПО не ниже 10.0",
       " -- Конец работы - Программа работает с версией ПО не ниже 10.0"},
  };
  for (const auto& c : cases) {
    auto err = Attached(true, FullErrTable());
    err.SetErr(c.place, c.code, kvt::text::FromUtf8(c.detail).c_str());
    err.ComposeMsg();
    EXPECT_EQ(ToUtf8(err.Msg), c.msg);
  }
}

TEST(ErrReport, TablesDifferInChildProgramRows) {
  EXPECT_EQ(FullErrTable().Count, 31);
  EXPECT_EQ(ProgErrTable().Count, 26);
  auto prog = Attached(false, ProgErrTable());
  // Code 52 has a row in the full table but none in the shorter one, so the same code gives two
  // different messages.
  prog.SetErr("X", 52, nullptr);
  prog.ComposeMsg();
  EXPECT_EQ(ToUtf8(prog.Msg), "X -- Неизвестный номер ошибки 52");
  auto serv = Attached(true, FullErrTable());
  serv.SetErr("X", 52, nullptr);
  serv.ComposeMsg();
  EXPECT_EQ(ToUtf8(serv.Msg), "X -- Не найден файл загрузочного модуля ");
}

TEST(ErrReport, NoTableAndMissingRows) {
  ErrReport none;
  none.SetErr("P", 4, nullptr);
  none.ComposeMsg();
  EXPECT_EQ(ToUtf8(none.Msg), "P -- Неизвестный номер ошибки 4");

  ErrReport broken;
  // A null table with a count above zero is reported as a table fault, unlike a report that was
  // never given a table, which calls the code unknown.
  broken.SetDefs(nullptr, 5);
  broken.SetErr("P", 4, nullptr);
  broken.ComposeMsg();
  EXPECT_EQ(ToUtf8(broken.Msg), "P -- Нет массива определения ошибок ");
}

TEST(ErrReport, ToolkitTextReplacesCode7) {
  auto err = Attached(true, FullErrTable());
  err.SetErr("Stnserv", 7, nullptr);
  err.ComposeMsg();
  // Without hooks the text comes from the table; once they are set, the toolkit's own text takes
  // its place for the same code.
  EXPECT_STREQ(err.Msg, "Stnserv -- No error ");
  Hooks hooks;
  err.SetHooks(&hooks);
  err.ComposeMsg();
  EXPECT_STREQ(err.Msg, "Stnserv -- Invalid coordinates ");
}

TEST(ErrReport, ConsoleShowsUsageForCommandLineErrors) {
  auto err = Attached(true, FullErrTable());
  err.SetErr("ParseCmdLine", 3, nullptr);
  EXPECT_EQ(ConsoleOf(err), "\nParseCmdLine -- Ошибка в командной строке \n");
  err.SetUsage("usage line");
  // The usage text replaces the composed message, and it is printed although this report was
  // already shown once.
  EXPECT_EQ(ConsoleOf(err), "\nusage line\n");
}

TEST(ErrReport, ShownOnceWithShownEveryTimeWithout) {
  auto serv = Attached(true, FullErrTable());
  serv.SetErr("S", 4, nullptr);
  EXPECT_NE(ConsoleOf(serv), "");
  EXPECT_EQ(ConsoleOf(serv), "");
  serv.SetCode(5);  // a code alone does not re-arm
  EXPECT_EQ(ConsoleOf(serv), "");
  // Setting the detail re-arms the report, and the code 5 set earlier now appears with it.
  serv.SetDetail("d");
  EXPECT_EQ(ConsoleOf(serv), "\nS -- Ошибка распределения памяти d\n");

  auto prog = Attached(false, ProgErrTable());
  prog.SetErr("P", 4, nullptr);
  EXPECT_EQ(ConsoleOf(prog), ConsoleOf(prog));
  // Rules out that the two equal outputs above were both empty.
  EXPECT_NE(ConsoleOf(prog), "");
}

TEST(ErrReport, WindowOutputAndItsConsoleFallback) {
  Hooks hooks;
  auto err = Attached(true, FullErrTable());
  err.SetHooks(&hooks);
  err.SetWindowMode(1);
  err.SetErr("Stnserv", 3, "/n");
  err.SetUsage("usage");
  // In a window the composed message is shown even though a usage text is set for code 3; the
  // usage belongs to the console form.
  EXPECT_EQ(ConsoleOf(err), "");
  EXPECT_EQ(ToUtf8(hooks.shown), "Stnserv -- Ошибка в командной строке /n");
  hooks.haveScreen = false;
  // Besides changing the text this re-arms the report, which was already shown in the window.
  err.SetDetail("/b");
  EXPECT_EQ(ConsoleOf(err), "\nusage\n");
}

TEST(ErrReport, OverlongPartsStayInsideBuffers) {
  auto err = Attached(true, FullErrTable());
  std::string longText(200, 'x');
  // Place and detail are 200 characters each, so both the detail and the composed message must be
  // cut to their limits.
  err.SetErr(longText.c_str(), 99, longText.c_str());
  err.SetDetail(longText.c_str());
  EXPECT_EQ(std::string(err.Detail).size(), ErrReport::kDetailChars);
  err.ComposeMsg();
  EXPECT_EQ(std::string(err.Msg).size(), ErrReport::kMsgChars);
}

using ErrReportDeath = testing::Test;

TEST(ErrReportDeath, ExitReportsAndReturnsTheCode) {
  auto run = [](int16_t code, bool reportEnd) {
    ErrReport err;
    err.SetDefs(FullErrTable());
    err.SetErr("Stnserv", code, nullptr);
    err.Exit(reportEnd);
  };
  // EXPECT_EXIT also fails if the statement returns, so Exit has to end the process for code 0 and
  // without a report as well.
  EXPECT_EXIT(run(2, true), testing::ExitedWithCode(2), "");
  EXPECT_EXIT(run(0, true), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(run(4, false), testing::ExitedWithCode(4), "");
}

// Both forms of the exit routine run the clean-up, then the steps after the
// message in the order they were added, each once; then the process ends
// with the code or by the signal.
TEST(ErrReportDeath, StepsAfterTheMessageRunInOrderOnce) {
  // Static, so the lambda reads it without a capture and the child process sees the value set just
  // before it starts.
  static int killedBy = 0;
  auto run = [] {
    static Hooks hooks;
    ErrReport err;
    err.SetDefs(FullErrTable());
    err.SetHooks(&hooks);
    // Kept in a variable so that the same pointer can be added twice; two lambdas with equal
    // bodies would be different functions.
    void (*first)() = [] { std::fputs("first;", stderr); };
    err.AddAfterMessage(first);
    err.AddAfterMessage([] { std::fputs("second;", stderr); });
    err.AddAfterMessage(first);
    err.SetErr("Stnserv", 4, nullptr);
    if (killedBy) err.ExitKilledBy(killedBy, true);
    err.Exit(true);
  };
  // The pattern is anchored at both ends, so a repeated step or any other output on stderr fails
  // the test.
  EXPECT_EXIT(run(), testing::ExitedWithCode(4), "^clean;first;second;$");
  killedBy = SIGTERM;
  EXPECT_EXIT(run(), testing::KilledBySignal(SIGTERM), "^clean;first;second;$");
}

/*
 * Checks tables of text rows and of 16-bit integers, built either on their own storage or on
 * arrays the caller passes in. Construction fills a table with an initial value or through a
 * caller's routine, and the accessors then read and write by row index. How a bad index is
 * answered depends on a mode set by a free function and not per table, so the tests choose the
 * mode before they touch a table. One mode reports the bad index through return values, the other
 * ends the process with status 3.
 */
#include "grid/cif_tbl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "appshell/program_shell.h"
#include "common/err_report.h"

namespace {

using kvt::grid::CifIndexCheck;
using kvt::grid::CifIntTbl;
using kvt::grid::CifStrTbl;

struct RefuseMode : ::testing::Test {
  void SetUp() override { kvt::grid::SetCifIndexCheck(CifIndexCheck::Refuse); }
};

TEST_F(RefuseMode, TextTableRowsFillAndCopy) {
  CifStrTbl t(3, 4, '.');
  EXPECT_EQ(t.Owns, 1);
  EXPECT_STREQ(t.Row(2), "....");
  EXPECT_EQ(t.SetRow(0, "ab"), 1);
  EXPECT_STREQ(t.Row(0), "ab") << "a shorter text ends the row";
  EXPECT_EQ(t.SetRow(1, "abcdefg"), 1);
  EXPECT_STREQ(t.Row(1), "abcd") << "at most Width characters";
  // Four characters of the row and the terminating zero.
  char out[5];
  EXPECT_EQ(t.GetRow(1, out), 1);
  EXPECT_STREQ(out, "abcd");
  EXPECT_EQ(t.FillRow(0, 'z'), 1);
  EXPECT_STREQ(t.Row(0), "zzzz");
  EXPECT_EQ(t.Rows()[2], t.Row(2));
}

TEST_F(RefuseMode, BadIndexIsRefused) {
  CifStrTbl s(3, 2);
  CifIntTbl n(3, 9, 7);
  char out[3] = "xy";
  // Just below the range, the first index past the end of three rows, and one far outside.
  for (int bad : {-1, 3, 1000}) {
    EXPECT_EQ(s.SetRow(bad, "ab"), 0) << bad;
    EXPECT_EQ(s.FillRow(bad, 'q'), 0) << bad;
    EXPECT_EQ(s.GetRow(bad, out), 0) << bad;
    EXPECT_STREQ(out, "xy") << "get-row leaves the destination";
    EXPECT_EQ(s.Row(bad), nullptr) << bad;
    EXPECT_EQ(n.Set(bad, 1), 0) << bad;
    EXPECT_EQ(n.Address(bad), nullptr) << bad;
    int error = 0;
    EXPECT_EQ(n.Get(bad, error), -777) << bad;
    EXPECT_EQ(error, 1) << bad;
  }
  // Starts at 5 so that the 0 below proves a good Get clears the flag itself.
  int error = 5;
  EXPECT_EQ(n.Get(2, error), 7);
  EXPECT_EQ(error, 0);
}

TEST_F(RefuseMode, FillRoutinesAndCallerStorage) {
  int calls = 0;
  // The 33 reaches the routine unchanged as its second argument; row 3 gets 3 * 10 = 30.
  CifIntTbl n(4, 33, 0, [&](int rows, int second, int16_t* v) {
    ++calls;
    EXPECT_EQ(second, 33);
    for (int i = 0; i < rows; ++i) v[i] = static_cast<int16_t>(i * 10);
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(*n.Address(3), 30);

  int16_t mine[2] = {1, 2};
  CifIntTbl borrowed(2, 0, 9, nullptr, mine);
  EXPECT_EQ(borrowed.Owns, 0);
  EXPECT_EQ(mine[0], 9) << "the initial value goes into the caller's array";
  borrowed.Set(1, -4);
  EXPECT_EQ(mine[1], -4);

  char a[4], b[4];
  char* rows[] = {a, b};
  CifStrTbl texts(2, 3, ' ', nullptr, rows);
  EXPECT_EQ(texts.Owns, 0);
  texts.SetRow(1, "xyz");
  EXPECT_STREQ(b, "xyz");
  EXPECT_STREQ(a, "   ");

  CifStrTbl filled(2, 2, ' ', [](int rows, int width, char** r) {
    // Only width characters are written, so the comparison with "bb" also needs the row's
    // terminating zero to be in place already.
    for (int i = 0; i < rows; ++i) std::memset(r[i], 'a' + i, static_cast<std::size_t>(width));
  });
  EXPECT_STREQ(filled.Row(1), "bb");
}

TEST(AssertMode, BadIndexEndsTheProgramWithTheAssertionMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The mode is set inside the death statement, which runs in a child process; the parent's mode
  // stays as it was, hence the separate call before the good index below.
  auto run = [](auto access) {
    kvt::grid::SetCifIndexCheck(CifIndexCheck::Assert);
    access();
  };
  const char* message = "Assertion failed: \\(ind >= 0 && ind < KolRows\\), file \\.\\.\\\\H\\\\CIF_TBL, line 32";
  EXPECT_EXIT(run([] {
                CifStrTbl t(2, 2);
                t.Row(2);
              }),
              ::testing::ExitedWithCode(3), message);
  EXPECT_EXIT(run([] {
                CifIntTbl t(2, 0);
                int e;
                t.Get(-1, e);
              }),
              ::testing::ExitedWithCode(3), message);
  kvt::grid::SetCifIndexCheck(CifIndexCheck::Assert);
  CifIntTbl ok(2, 0);
  EXPECT_EQ(ok.Set(1, 5), 1) << "a good index works as ever";
  // Put back because the mode outlives this test.
  kvt::grid::SetCifIndexCheck(CifIndexCheck::Refuse);
}

// The end goes through the program's exit routine: its clean-up runs and the
// steps after the message (the lines kept for standard error) follow the
// assertion message.
TEST(AssertMode, BadIndexEndsThroughTheExitRoutine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The shell, the added step and the mode are all set up within the statement, so they exist in
  // the child process only.
  EXPECT_EXIT(
      {
        static kvt::common::ErrReport err;
        kvt::appshell::InstallProgramShell(
            err, {kvt::common::FullErrTable(), nullptr, [] { std::fputs("clean-up\n", stderr); }, false});
        err.AddAfterMessage([] { std::fputs("kept line\n", stderr); });
        kvt::grid::SetCifIndexCheck(CifIndexCheck::Assert);
        CifStrTbl t(2, 2);
        t.Row(5);
      },
      ::testing::ExitedWithCode(3), "clean-up\nAssertion failed: .*CIF_TBL, line 32\nkept line\n");
}

}  // namespace

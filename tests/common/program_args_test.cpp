/*
 * Checks that ProgramArgs turns UTF-8 arguments into CP866 and ends its array with a null pointer,
 * and that Format returns its whole result.
 */
#include "common/program_args.h"

#include <gtest/gtest.h>

#include <string>

#include "common/format.h"
#include "text/cp866.h"

using namespace kvt::common;

TEST(ProgramArgs, Cp866TextsEndingWithNull) {
  const char* argv[] = {"stnserv", "/o:отчёт.txt", "/N:1", nullptr};
  const ProgramArgs args(3, argv);
  ASSERT_EQ(args.Argc(), 3);
  EXPECT_STREQ(args.Argv()[0], "stnserv");
  EXPECT_EQ(std::string(args.Argv()[1]), "/o:отчёт.txt"_cp);
  EXPECT_STREQ(args.Argv()[2], "/N:1");
  EXPECT_EQ(args.Argv()[3], nullptr);
}

TEST(Format, WholeTextOfAnyLength) {
  EXPECT_EQ(Format("%3u|%02u", 7u, 5u), "  7|05");
  EXPECT_EQ(Format("%s", ""), "");
  // 1000 characters and two brackets make 1002, which must come back without being cut.
  const std::string longText(1000, 'x');
  EXPECT_EQ(Format("<%s>", longText.c_str()), "<" + longText + ">");
}

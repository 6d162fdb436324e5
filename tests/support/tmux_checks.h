// gtest helpers for the tests in a real terminal.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/tmux_session.h"

// Skips the test where tmux is not installed.
#define REQUIRE_TMUX() \
  if (!::kvt::testing::TmuxSession::Available()) GTEST_SKIP() << "tmux is missing"

namespace kvt::testing {

// ANSI colour numbers of a pane cell (0 black, 1 red, 4 blue, 5 magenta,
// 11 yellow, 15 white).
inline void ExpectColors(const PaneCell& c, int fg, int bg, const std::string& what) {
  EXPECT_EQ(c.fg, fg) << what << " '" << c.ch << "'";
  EXPECT_EQ(c.bg, bg) << what << " '" << c.ch << "'";
}

}  // namespace kvt::testing

#include "stnserv/progress_bar.h"

#include <gtest/gtest.h>

#include <string>

using kvt::stnserv::ProgressBar;

// One block per record; the 38th record starts the bar again with one block.
TEST(ProgressBar, FillsAndRestarts) {
  ProgressBar bar;
  EXPECT_EQ(std::string(bar.Text()), std::string(37, ' '));
  const std::string block(1, ProgressBar::kBlock);
  for (int i = 0; i < 3; ++i) bar.Step();
  EXPECT_EQ(std::string(bar.Text()), std::string(3, ProgressBar::kBlock) + std::string(34, ' '));
  for (int i = 3; i < 37; ++i) bar.Step();
  EXPECT_EQ(std::string(bar.Text()), std::string(37, ProgressBar::kBlock));
  EXPECT_EQ(bar.Position(), 37);
  bar.Step();
  EXPECT_EQ(std::string(bar.Text()), block + std::string(36, ' '));
  EXPECT_EQ(bar.Position(), 1);
}

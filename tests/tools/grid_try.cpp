// grid_try [--rows N] [--cols N] [--f4] [--mono]: opens the table editor over a
// generated table (a fixed row number, a name, a number, a tariff, a check
// mark, a note and a limit, and with --cols N more number columns; rows
// whose number ends in 5 cannot be toggled)
// on the terminal. After the editor ends it prints its result and, when the
// user saved, every stored value, one row a line.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/grid_sample.h"
#include "textwin/toolkit.h"

namespace tw = kvt::textwin;

int main(int argc, char** argv) {
  int rows = 40, extra = 0;
  bool f4 = false, mono = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--rows") && i + 1 < argc) {
      rows = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--cols") && i + 1 < argc) {
      extra = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--f4")) {
      f4 = true;
    } else if (!std::strcmp(argv[i], "--mono")) {
      mono = true;
    } else {
      std::puts("grid_try [--rows N] [--cols N] [--f4] [--mono]");
      return 2;
    }
  }
  if (!tw::StartScreen()) {
    std::puts("grid_try needs a terminal");
    return 1;
  }
  kvt::testing::GridSample sample(rows > 0 ? rows : 1, extra > 0 ? extra : 0);
  if (mono || tw::MonochromeDisplay()) sample.colors.SetMono();
  const char* caption[] = {"Таблица абонентов"_cp, ""};
  auto grid = sample.Grid(2, 5, 20, 60, caption);
  grid->AllowF4(f4);
  const int result = grid->EditGrid(sample.colors.MenuBlue, true);
  if (result == 1) grid->StoreChanged();
  tw::EndScreen();
  std::printf("result: %d\n", result);
  if (result == 1) std::fputs(sample.Print().c_str(), stdout);
  return 0;
}

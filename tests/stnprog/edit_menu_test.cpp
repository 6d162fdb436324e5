// The menu " Коррекция  таблиц " in this process on the headless screen:
// the direction sub-menu runs between two runs of the main menu, and a
// failed sub-menu ends the step with its result instead of ending the
// process; after the menu, what a file that is not whole leaves out is shown
// before the programming question.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "common/cmdline.h"
#include "common/colors.h"
#include "common/err_report.h"
#include "common/tables_cfg.h"
#include "link/station_link.h"
#include "stnprog/flow/stnprog.h"
#include "support/screen_text.h"
#include "text/cp866.h"
#include "textwin/errors.h"
#include "textwin/headless.h"
#include "textwin/keys.h"
#include "textwin/toolkit.h"
#include "textwin/window.h"

namespace kvt::stnprog {
namespace {

namespace key = textwin::key;

struct EditMenu : ::testing::Test {
  explicit EditMenu(int rows = 25) : h(textwin::UseHeadless(rows, 80)) {
    link.Trunks = 6;
    link.Extensions = 32;
  }
  ~EditMenu() override { textwin::UseTerminal(); }

  textwin::HeadlessScreen& h;
  common::ErrReport err{false};
  common::CmdLineOpts opts;
  uint8_t port = 0, retries = 1, irq = 0;
  uint16_t speed = 0;
  link::StationLink link{port, retries, irq, speed};
  common::TablesCfg cfg{"baza\\Tables.cfg"};
  common::ColorSets colors;
  std::unique_ptr<Tables> tables = std::make_unique<Tables>();
  Stnprog p{err, opts, link, cfg, colors, *tables, 12.2, 12, false, {}, {}, {}, {}, {}};
};

TEST_F(EditMenu, LeavingTheSubMenuKeepsTheMainMenuOnItsItem) {
  h.PushText("Н"_cp);
  h.PushSnapshot();
  h.PushKeys({key::kEsc, key::kEnter});  // Enter on the bar left on " Наведения "
  h.PushSnapshot();
  h.PushKeys({key::kEsc, key::kEsc});
  EXPECT_TRUE(EditTables(p));
  EXPECT_EQ(err.Code, 0);
  EXPECT_EQ(textwin::WindowCount(), 0);
  ASSERT_EQ(h.Snapshots().size(), 2u);
  for (const textwin::CellScreen& s : h.Snapshots()) EXPECT_TRUE(testing::Shows(s, " Наведение "));
  EXPECT_EQ(h.Pending(), 0u);
}

// A screen too low for the sub-menu's items: the sub-menu fails inside the
// main menu.
struct LowScreen : EditMenu {
  LowScreen() : EditMenu(13) {}
};

TEST_F(LowScreen, FailedSubMenuEndsTheStepWithTheToolkitsReason) {
  h.PushText("Н"_cp);
  EXPECT_FALSE(EditTables(p));
  EXPECT_EQ(err.Code, common::ERR_CXL);
  EXPECT_STREQ(err.Place, "EditTables");
  // The reason the exit message shows for code 7, and the main menu's
  // window left for the exit routine to close.
  EXPECT_EQ(textwin::ErrorCode(), textwin::err::kCoords);
  EXPECT_EQ(textwin::WindowCount(), 1);
  textwin::CloseAllWindows();
}

// In dialog mode the sections a file lacked (or had short) are shown before
// the programming question; " Нет " then writes nothing.
TEST_F(EditMenu, FileGapsAreShownBeforeTheProgrammingQuestion) {
  opts.OptD = 1;
  opts.OptN = 1;
  p.FileGaps = {"нет раздела таблицы: наведение"_cp, "нет раздела таблицы: внешние номера"_cp};
  h.PushSnapshot();
  h.PushKey(key::kEnter);  // the box
  h.PushSnapshot();
  h.PushKeys({key::kRight, key::kEnter});  // " Нет "
  EXPECT_TRUE(OutputData(p));
  EXPECT_EQ(err.Code, 0);
  ASSERT_EQ(h.Snapshots().size(), 2u);
  EXPECT_TRUE(testing::Shows(h.Snapshots()[0], "Файл неполон: нет раздела таблицы: наведение (и ещё 1)"));
  EXPECT_TRUE(testing::Shows(h.Snapshots()[1], "Программировать станцию:"));
  EXPECT_EQ(h.Pending(), 0u);
}

// Numbers the exchange would get cut are shown before the programming
// question, the first by its place; a clean table shows no box.
TEST_F(EditMenu, CutNumbersAreShownBeforeTheProgrammingQuestion) {
  opts.OptD = 1;
  opts.OptN = 1;
  tables->al.Rec[0].DirectCall = " 2";
  tables->vn.Group[0].Entry[1].Number = "xxxxxxxxxxxxxxxx";
  h.PushSnapshot();
  h.PushKey(key::kEnter);  // the box
  h.PushSnapshot();
  h.PushKeys({key::kRight, key::kEnter});  // " Нет "
  EXPECT_TRUE(OutputData(p));
  EXPECT_EQ(err.Code, 0);
  ASSERT_EQ(h.Snapshots().size(), 2u);
  EXPECT_TRUE(testing::Shows(h.Snapshots()[0], "Станция получит не целым: АЛ20, Прямой вызов (v12.2 и выше) (и ещё 1)"))
      << testing::Joined(testing::TextRows(h.Snapshots()[0], 0, 24));
  EXPECT_TRUE(testing::Shows(h.Snapshots()[1], "Программировать станцию:"));
  EXPECT_EQ(h.Pending(), 0u);
}

// A file that is not whole is told in place of the programming question,
// which could not succeed; the run then ends at the damaged line.
TEST_F(EditMenu, FileDamageIsShownInPlaceOfTheProgrammingQuestion) {
  opts.OptD = 1;
  opts.OptN = 1;
  p.FileDamages = {Damage{212, "последняя строка без конца строки"_cp}};
  h.PushSnapshot();
  h.PushKey(key::kEnter);  // the box
  h.PushSnapshot();
  EXPECT_FALSE(OutputData(p));
  EXPECT_EQ(err.Code, common::ERR_FILE_FORMAT);
  ASSERT_GE(h.Snapshots().size(), 1u);
  EXPECT_TRUE(testing::Shows(h.Snapshots()[0], "Файл не цел, строка 212: последняя строка без конца строки"));
  for (const auto& shot : h.Snapshots()) EXPECT_FALSE(testing::Shows(shot, "Программировать станцию:"));
}

}  // namespace
}  // namespace kvt::stnprog

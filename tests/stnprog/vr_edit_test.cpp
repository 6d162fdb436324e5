// The timer table's editor: the 21 timers as the user sees them, the range
// check of the number of steps, a timer loaded as 0, and what leaving with or
// without the changes does to the table.
#include "stnprog/editors/vr_edit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "editor_rig.h"

namespace kvt::stnprog {
namespace {

namespace key = textwin::key;
using testing::PictureIs;

// The built-in table: the defaults as the steps, the window from row 4
// centred, the description column cut at the window's right edge (its
// separator would fall on the border), the cursor on T12's steps. The last
// page holds the names out of order (T10 and T20) and T27's default of 10.
TEST(VrEdit, ShowsTheTimersWithNamesUnitsAndDefaults) {
  // The table is left as the rig builds it, so the settings on screen are the built-in ones and
  // each row must show the same number under setting and default.
  EditorRig rig;
  // Taken before any key, so it shows the first page with the cursor where the editor puts it on
  // opening.
  rig.h.PushSnapshot();
  // Jumps to the end of the table, for the second snapshot to show the last page.
  rig.h.PushKey(key::kCtrlPgDn);
  rig.h.PushSnapshot();
  EditTimers(rig.tables->vr, rig.colors);
  // An ASSERT, not an EXPECT: the checks below use Shot(0) and Shot(1), so there is no point in
  // going on without both.
  ASSERT_EQ(rig.h.Snapshots().size(), 2u);
  // Fourteen of the 21 timers fit, on rows 8 to 21, from T12 to T25. As in the phonebook windows,
  // the text comes first and the cell map second; the window covers columns 4 to 75 and the scroll
  // bar takes the place of its right border.
  EXPECT_TRUE(ScreenIs(rig.Shot(0),
                       {
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                           "    ╔═[■]══════════════════════════════════════════[ Временные параметры  ]╗    ",
                           "    ║Пара-            Еди-  Умол-                                          ▲    ",
                           "    ║ метр│Установка│ ница │чание│       Краткое описание параметра        ■    ",
                           "    ╠═════╪═════════╪══════╪═════╪═════════════════════════════════════════░    ",
                           "    ║ T12 │     2   │10 сек│   2 │ Время между цифрами при наборе          ░    ",
                           "    ║ T13 │     5   │ 1 сек│   5 │ Продолж.'Системного вызова' (напомин.)  ░    ",
                           "    ║ T14 │     2   │10 сек│   2 │ Время состояния 'Занято'                ░    ",
                           "    ║ T15 │     6   │10 сек│   6 │ Время набора первых 2 цифр по СЛ        ░    ",
                           "    ║ T16 │     5   │ 1 сек│   5 │ Время между цифрами набора по СЛ        ░    ",
                           "    ║ T17 │     2   │10 сек│   2 │ Время состояния 'КПВ'                   ░    ",
                           "    ║ T18 │     4   │0.25 с│   4 │ Время размыкания СЛ при отбое           ░    ",
                           "    ║ T19 │     8   │0.25 с│   8 │ Время перед автонабором по СЛ           ░    ",
                           "    ║ T10 │     4   │ 5 сек│   4 │ Продолж. вызова (заказ,будильник)       ░    ",
                           "    ║ T21 │     3   │10 сек│   3 │ Ожидание освобождения при посылке       ░    ",
                           "    ║ T22 │     3   │10 сек│   3 │ Ожидание освобождения при возврате      ░    ",
                           "    ║ T23 │     3   │10 сек│   3 │ Ожидание ответа при посылке             ░    ",
                           "    ║ T24 │     2   │ 5 сек│   2 │ Интервал переключения строк             ░    ",
                           "    ║ T25 │     5   │12 сек│   5 │ MIN время регистрации соединения        ▼    ",
                           "    ╚══════════════════════════════════════════════════════════════════════╝    ",
                           "                                                                                ",
                           "                                                                                ",
                       },
                       {
                           "................................................................................",
                           "................................................................................",
                           "................................................................................",
                           "................................................................................",
                           "....gggmgggggggggggggggggggggggggggggggggggggggggggttttttttttttttttttttttttg....",
                           "....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss..",
                           "....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss..",
                           "....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss..",
                           "....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss..",
                           "....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss..",
                           "....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss..",
                           "....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss..",
                           "....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss..",
                           "....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss..",
                           "....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss..",
                           "....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss..",
                           "....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss..",
                           "....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss..",
                           "....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss..",
                           "....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss..",
                           "....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss..",
                           "....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss..",
                           "....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss..",
                           "......ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss..",
                           "................................................................................",
                       }));
  // Row 8 is the first timer: the frame is on row 4, the headings on 5 and 6 and the separator on
  // 7.
  EXPECT_EQ(rig.Shot(0).CursorRow(), 8);
  // The steps field is two characters wide, columns 15 and 16, with its number right-aligned. The
  // 2 of T12 therefore stands at column 16, while the cursor waits at the field's first place, the
  // tens.
  EXPECT_EQ(rig.Shot(0).CursorCol(), 15);
  // Compares only a block whose top left corner is row 8, column 4. With 21 timers and 14 rows the
  // last page starts at index 21 - 14 = 7, which is T19, so seven timers appear on both pages.
  EXPECT_TRUE(PictureIs(rig.Shot(1), 8, 4,
                        {
                            "║ T19 │     8   │0.25 с│   8 │ Время перед автонабором по СЛ           ░",
                            "║ T10 │     4   │ 5 сек│   4 │ Продолж. вызова (заказ,будильник)       ░",
                            "║ T21 │     3   │10 сек│   3 │ Ожидание освобождения при посылке       ■",
                            "║ T22 │     3   │10 сек│   3 │ Ожидание освобождения при возврате      ░",
                            "║ T23 │     3   │10 сек│   3 │ Ожидание ответа при посылке             ░",
                            "║ T24 │     2   │ 5 сек│   2 │ Интервал переключения строк             ░",
                            "║ T25 │     5   │12 сек│   5 │ MIN время регистрации соединения        ░",
                            "║ T27 │    10   │ 5 мин│  10 │ Время автоотключения СЛ                 ░",
                            "║ T28 │     1   │ 5 сек│   1 │ Интервал автодозвона                    ░",
                            "║ T29 │     4   │ 5 мин│   4 │ Время работы автодозвона                ░",
                            "║ T20 │     4   │10 сек│   4 │ Время ожидания 'КПВ' при автодозвоне    ░",
                            "║ T31 │     2   │ 2 сек│   2 │ Время удержания замка                   ░",
                            "║ T32 │     1   │ 1 мин│   1 │ Время автоотключения ГГС                ░",
                            "║ T33 │     4   │0.25 с│   4 │ Время между занятием СЛ и преднабором   ▼",
                        }));
}

// What is typed over T12's 2 steps, then Enter: a value outside 1-10 shows
// the message and keeps the field open (Esc there leaves the old text);
// one inside closes it. The table is kept on leaving either way.
TEST(VrEdit, TakesOneToTenSteps) {
  struct Case {
    // Plain characters and special keys share one 16-bit code, so a case can mix them. The Enter
    // that submits the field is not listed; the loop adds it.
    std::vector<uint16_t> keys;
    bool refused;
    // What Row[0] must hold after leaving. A refused value has to leave T12 at its built-in 2.
    int16_t stored;
  };
  // The values sit on both sides of each limit: 0 and 1 at the lower end, 10 and 11 at the upper,
  // with 7 well inside. A digit typed straight away replaces the old text. The blank case instead
  // opens the field with Enter, which keeps the old text, and then needs two Deletes to clear its
  // two characters.
  const Case cases[] = {
      {{'1', '1'}, true, 2},
      {{'0'}, true, 2},
      {{key::kEnter, key::kDelete, key::kDelete}, true, 2},  // a blank cell
      {{'1'}, false, 1},
      {{'1', '0'}, false, 10},
      {{'7'}, false, 7},
  };
  for (const Case& c : cases) {
    // A new rig for each case gives a table with T12 back at 2 and an empty queue.
    EditorRig rig;
    for (uint16_t k : c.keys) rig.h.PushKey(k);
    rig.h.PushKey(key::kEnter);
    // Recorded straight after the submitting Enter, the one moment when a refused value shows both
    // the message and the open field.
    rig.h.PushSnapshot();
    // Only a refused value leaves something open above the table, so only then are the two Escs
    // queued.
    if (c.refused) rig.h.PushKeys({key::kEsc, key::kEsc});  // the message, then the field: its old text
    // Leaves with the changes kept. A refused case that still holds 2 thus proves that the bad
    // value never got into the table, not that it was dropped on leaving.
    rig.h.PushKey(key::kCtrlW);
    EditTimers(rig.tables->vr, rig.colors);
    const std::string label = "case stored " + std::to_string(c.stored) + (c.refused ? " refused" : "");
    ASSERT_EQ(rig.h.Snapshots().size(), 1u) << label;
    // Comparing with the flag checks both directions: the message must appear for a refused value
    // and must be absent for an accepted one.
    EXPECT_EQ(Shows(rig.Shot(0), "Разрешен ввод значения от 1 до 10"), c.refused) << label;
    // Row 8, column 15 is the first cell of T12's field, and attribute 0x0F there marks the field
    // as open for typing.
    EXPECT_EQ(rig.Shot(0).At(8, 15).attr == 0x0F, c.refused) << label << ": the field stays open";
    EXPECT_EQ(rig.tables->vr.Row[0].Value, c.stored) << label;
    // Shows that the editor used exactly the keys expected, the two Escs of a refused case
    // included.
    EXPECT_EQ(rig.h.Pending(), 0u) << label;
  }
}

// Timers loaded as 0 (a parameter file may hold that) read "0" and stay 0
// when another timer is changed; typing into one stores what was typed.
TEST(VrEdit, TimerLoadedAsZeroShowsZeroUntilChanged) {
  EditorRig rig;
  VrTbl& vr = rig.tables->vr;
  // Rows 2 and 3 are T14 and T15. The zeros are written straight into the table because the field
  // itself refuses a typed 0. One of them is edited below and the other never visited.
  vr.Row[2].Value = vr.Row[3].Value = 0;
  rig.h.PushSnapshot();
  // Down goes to T13, which takes 6, and the second Down to T14, which takes 5. Enter accepts a
  // value without moving on, so each step needs its own Down. T15 is not reached.
  rig.h.PushKeys({key::kDown, '6', key::kEnter, key::kDown, '5', key::kEnter});
  rig.Keep();
  EditTimers(vr, rig.colors);
  ASSERT_EQ(rig.h.Snapshots().size(), 1u);
  // The snapshot precedes the typing, so T12 and T13 still show 2 and 5. The strings stop after
  // the steps column, which is all this test is about.
  EXPECT_TRUE(PictureIs(rig.Shot(0), 8, 4,
                        {"║ T12 │     2   │", "║ T13 │     5   │", "║ T14 │     0   │", "║ T15 │     0   │"}));
  EXPECT_EQ(vr.Row[1].Value, 6);
  EXPECT_EQ(vr.Row[2].Value, 5);
  // Keeping the changes must not push an untouched 0 into the range 1 to 10 or back to T15's
  // built-in 6.
  EXPECT_EQ(vr.Row[3].Value, 0);
}

// A value typed at the field's start stands right-aligned with the others once
// accepted, without reopening the table.
TEST(VrEdit, AcceptedValueStandsWithTheOthers) {
  EditorRig rig;
  rig.h.PushKeys({'7', key::kEnter, key::kDown, '6', key::kEnter});  // T12 was 2, T13 was 5
  // Taken after both edits but before leaving, so it shows the cells as the open window redraws
  // them.
  rig.h.PushSnapshot();
  rig.Keep();
  EditTimers(rig.tables->vr, rig.colors);
  ASSERT_EQ(rig.h.Snapshots().size(), 1u);
  // The 7 was typed at column 15 and must now stand at column 16, in line with T14, which was not
  // touched and serves as the reference.
  EXPECT_TRUE(PictureIs(rig.Shot(0), 8, 4, {"║ T12 │     7   │", "║ T13 │     6   │", "║ T14 │     2   │"}));
  // The alignment is a matter of display only; the stored values must be the plain numbers.
  EXPECT_EQ(rig.tables->vr.Row[0].Value, 7);
  EXPECT_EQ(rig.tables->vr.Row[1].Value, 6);
}

// An edit reaches the table only when the user keeps the changes.
TEST(VrEdit, KeptEditReachesTheTableDiscardedDoesNot) {
  // The rig is built inside the loop, so the second round starts from 2 again and not from the 9
  // kept in the first.
  for (bool keep : {true, false}) {
    EditorRig rig;
    // 9 lies within the permitted range and Enter accepts it, which leaves the answer on leaving
    // as the only difference between the two rounds.
    rig.h.PushKeys({'9', key::kEnter});
    keep ? rig.Keep() : rig.Discard();
    EditTimers(rig.tables->vr, rig.colors);
    // 9 if kept, T12's built-in 2 if not. The streamed flag tells which round failed.
    EXPECT_EQ(rig.tables->vr.Row[0].Value, keep ? 9 : 2) << keep;
    EXPECT_EQ(rig.h.Pending(), 0u) << keep;
  }
}

}  // namespace
}  // namespace kvt::stnprog

// The forwarding table's editor: its two layouts by the number of
// extensions, the check of a typed extension, the loop check after an
// accepted edit with its question, and what leaving does to the table.
#include "stnprog/editors/pra_edit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "editor_rig.h"
#include "text/cp866.h"

namespace kvt::stnprog {
namespace {

namespace key = textwin::key;

// More than 16 extensions: two pairs of columns, 20-35 on the left and 36-51
// on the right, the last one cut before the border; the cursor on 20's target.
TEST(PraEdit, FourColumnsForMoreThanSixteenExtensions) {
  // Nothing sets the number of extensions here, so this picture also fixes what a plain EditorRig
  // starts with: 32 of them, 20 to 51, each one its own target. The later tests that leave the
  // number alone rely on this.
  EditorRig rig;
  // The snapshot is queued like a key, before the call, and is taken when the editor gets to it.
  // With no key ahead of it, it shows the table exactly as it opens.
  rig.h.PushSnapshot();
  EditForwarding(rig.tables->pra, rig.env, rig.colors);
  // ASSERT rather than EXPECT, because Shot(0) below is only meaningful if a snapshot was taken; a
  // failed ASSERT leaves the test at once.
  ASSERT_EQ(rig.h.Snapshots().size(), 1u);
  // The first list is the text of the 25 rows, the second has one letter for each of the same
  // cells. The frame covers columns 16 to 62 and rows 2 to 22, counted from zero; the s cells run
  // two columns to the right of it and one row below, so moving or resizing the window means
  // changing both lists.
  EXPECT_TRUE(ScreenIs(rig.Shot(0),
                       {
                           "                                                                                ",
                           "                                                                                ",
                           "                ╔═[■]════════════════════════[ Переадресация ]╗                 ",
                           "                ║                                             ║                 ",
                           "                ║  Номер  │    Адрес  │  Номер  │    Адрес    ║                 ",
                           "                ╠═════════╪═══════════╪═════════╪═════════════╣                 ",
                           "                ║    20   │     20    │    36   │     36      ║                 ",
                           "                ║    21   │     21    │    37   │     37      ║                 ",
                           "                ║    22   │     22    │    38   │     38      ║                 ",
                           "                ║    23   │     23    │    39   │     39      ║                 ",
                           "                ║    24   │     24    │    40   │     40      ║                 ",
                           "                ║    25   │     25    │    41   │     41      ║                 ",
                           "                ║    26   │     26    │    42   │     42      ║                 ",
                           "                ║    27   │     27    │    43   │     43      ║                 ",
                           "                ║    28   │     28    │    44   │     44      ║                 ",
                           "                ║    29   │     29    │    45   │     45      ║                 ",
                           "                ║    30   │     30    │    46   │     46      ║                 ",
                           "                ║    31   │     31    │    47   │     47      ║                 ",
                           "                ║    32   │     32    │    48   │     48      ║                 ",
                           "                ║    33   │     33    │    49   │     49      ║                 ",
                           "                ║    34   │     34    │    50   │     50      ║                 ",
                           "                ║    35   │     35    │    51   │     51      ║                 ",
                           "                ╚═════════════════════════════════════════════╝                 ",
                           "                                                                                ",
                           "                                                                                ",
                       },
                       {
                           "................................................................................",
                           "................................................................................",
                           "................gggmgggggggggggggggggggggggggtttttttttttttttttg.................",
                           "................gggggggggggggggggggggggggggggggggggggggggggggggss...............",
                           "................gggggggggggggggggggggggggggggggggggggggggggggggss...............",
                           "................gggggggggggggggggggggggggggggggggggggggggggggggss...............",
                           "................gggggggggggggggggggggggggggggggggggggggggggggggss...............",
                           "................gggggggggggggggggggggggggggggggggggggggggggggggss...............",
                           "................gggggggggggggggggggggggggggggggggggggggggggggggss...............",
                           "................gggggggggggggggggggggggggggggggggggggggggggggggss...............",
                           "................gggggggggggggggggggggggggggggggggggggggggggggggss...............",
                           "................gggggggggggggggggggggggggggggggggggggggggggggggss...............",
                           "................gggggggggggggggggggggggggggggggggggggggggggggggss...............",
                           "................gggggggggggggggggggggggggggggggggggggggggggggggss...............",
                           "................gggggggggggggggggggggggggggggggggggggggggggggggss...............",
                           "................gggggggggggggggggggggggggggggggggggggggggggggggss...............",
                           "................gggggggggggggggggggggggggggggggggggggggggggggggss...............",
                           "................gggggggggggggggggggggggggggggggggggggggggggggggss...............",
                           "................gggggggggggggggggggggggggggggggggggggggggggggggss...............",
                           "................gggggggggggggggggggggggggggggggggggggggggggggggss...............",
                           "................gggggggggggggggggggggggggggggggggggggggggggggggss...............",
                           "................gggggggggggggggggggggggggggggggggggggggggggggggss...............",
                           "................gggggggggggggggggggggggggggggggggggggggggggggggss...............",
                           "..................sssssssssssssssssssssssssssssssssssssssssssssss...............",
                           "................................................................................",
                       }));
  // Rows count from zero: two empty ones, the top border, a blank line, the headings and the
  // separator come first, which puts extension 20 on row 6.
  EXPECT_EQ(rig.Shot(0).CursorRow(), 6);
  // Column 32 is the first digit of the target, not of the extension: the border stands at 16, the
  // divider at 26, and five spaces follow it.
  EXPECT_EQ(rig.Shot(0).CursorCol(), 32);
}

// Sixteen is the boundary value, the largest number that still fits one pair of columns, so rows
// 20 to 35 fill the same height as in the wide layout. The single target column has the width of
// the last one there, 13 cells, and the narrower frame is centred anew, starting at column 27.
TEST(PraEdit, TwoColumnsForSixteenExtensions) {
  EditorRig rig;
  // Must be set before EditForwarding is called, since the layout is chosen from it.
  rig.env.Extensions = 16;
  rig.h.PushSnapshot();
  EditForwarding(rig.tables->pra, rig.env, rig.colors);
  ASSERT_EQ(rig.h.Snapshots().size(), 1u);
  EXPECT_TRUE(ScreenIs(rig.Shot(0),
                       {
                           "                                                                                ",
                           "                                                                                ",
                           "                           ╔═[■]══[ Переадресация ]╗                            ",
                           "                           ║                       ║                            ",
                           "                           ║  Номер  │    Адрес    ║                            ",
                           "                           ╠═════════╪═════════════╣                            ",
                           "                           ║    20   │     20      ║                            ",
                           "                           ║    21   │     21      ║                            ",
                           "                           ║    22   │     22      ║                            ",
                           "                           ║    23   │     23      ║                            ",
                           "                           ║    24   │     24      ║                            ",
                           "                           ║    25   │     25      ║                            ",
                           "                           ║    26   │     26      ║                            ",
                           "                           ║    27   │     27      ║                            ",
                           "                           ║    28   │     28      ║                            ",
                           "                           ║    29   │     29      ║                            ",
                           "                           ║    30   │     30      ║                            ",
                           "                           ║    31   │     31      ║                            ",
                           "                           ║    32   │     32      ║                            ",
                           "                           ║    33   │     33      ║                            ",
                           "                           ║    34   │     34      ║                            ",
                           "                           ║    35   │     35      ║                            ",
                           "                           ╚═══════════════════════╝                            ",
                           "                                                                                ",
                           "                                                                                ",
                       },
                       {
                           "................................................................................",
                           "................................................................................",
                           "...........................gggmgggtttttttttttttttttg............................",
                           "...........................gggggggggggggggggggggggggss..........................",
                           "...........................gggggggggggggggggggggggggss..........................",
                           "...........................gggggggggggggggggggggggggss..........................",
                           "...........................gggggggggggggggggggggggggss..........................",
                           "...........................gggggggggggggggggggggggggss..........................",
                           "...........................gggggggggggggggggggggggggss..........................",
                           "...........................gggggggggggggggggggggggggss..........................",
                           "...........................gggggggggggggggggggggggggss..........................",
                           "...........................gggggggggggggggggggggggggss..........................",
                           "...........................gggggggggggggggggggggggggss..........................",
                           "...........................gggggggggggggggggggggggggss..........................",
                           "...........................gggggggggggggggggggggggggss..........................",
                           "...........................gggggggggggggggggggggggggss..........................",
                           "...........................gggggggggggggggggggggggggss..........................",
                           "...........................gggggggggggggggggggggggggss..........................",
                           "...........................gggggggggggggggggggggggggss..........................",
                           "...........................gggggggggggggggggggggggggss..........................",
                           "...........................gggggggggggggggggggggggggss..........................",
                           "...........................gggggggggggggggggggggggggss..........................",
                           "...........................gggggggggggggggggggggggggss..........................",
                           ".............................sssssssssssssssssssssssss..........................",
                           "................................................................................",
                       }));
}

// A target typed into a row (reached by the keys given), then Enter: an
// extension of the exchange is taken, anything else shows the range and
// keeps the field open.
TEST(PraEdit, TakesExtensionsOfTheExchange) {
  // One typed target. The keys in "to" start from the cursor's opening place on extension 20, and
  // "row" is the index in the table where they should lead, so extension 20 + row is the one
  // edited.
  struct Case {
    int extensions;
    std::vector<uint16_t> to;
    const char* typed;
    int row;
    bool refused;  // the row keeps its own number
  };
  // The highest number taken is 19 + extensions: 43 for 24, 35 for 16, 51 for 32, and each limit
  // is tried together with the number just above it. 19 and 20 do the same for the lower end.
  // Right jumps from row 0 to row 16, extension 36, which needs the second pair of columns. None
  // of the accepted targets makes a loop, for example 21 to 20 where 20 keeps its own calls, so
  // leaving never brings up the question.
  const Case cases[] = {
      {24, {}, "43", 0, false},
      {24, {}, "44", 0, true},
      {24, {}, "19", 0, true},
      {24, {key::kDown}, "20", 1, false},
      {16, {}, "35", 0, false},
      {16, {}, "36", 0, true},
      {32, {key::kRight}, "51", 16, false},
      {32, {key::kRight}, "52", 16, true},
      {32, {key::kEnter, key::kDelete, key::kDelete}, "", 0, true},  // a blank cell
  };
  for (const Case& c : cases) {
    // A fresh rig for each case, so that neither the table nor unread keys carry over from the one
    // before.
    EditorRig rig;
    rig.env.Extensions = c.extensions;
    // The order of the pushes is the order in which the editor reads them: reach the row, type,
    // accept, take the picture, then leave.
    for (uint16_t k : c.to) rig.h.PushKey(k);
    rig.h.PushText(c.typed);
    rig.h.PushKey(key::kEnter);
    // Placed straight after Enter, while the range message of a refused number is still on the
    // screen; after the Escs there would be nothing left to see.
    rig.h.PushSnapshot();
    if (c.refused) rig.h.PushKeys({key::kEsc, key::kEsc});  // the message, then the field: its old text
    // The table is kept in the refused cases too. That gives the check of the target its force:
    // the old number is there because the typed one was not taken, not because the whole edit was
    // thrown away.
    rig.h.PushKey(key::kCtrlW);
    EditForwarding(rig.tables->pra, rig.env, rig.colors);
    // The upper end follows the number of extensions, so 24 of them give "от 20 до 43".
    const std::string range = "Разрешен ввод номера от 20 до " + std::to_string(19 + c.extensions);
    const std::string label = std::to_string(c.extensions) + " extensions, \"" + c.typed + "\"";
    ASSERT_EQ(rig.h.Snapshots().size(), 1u) << label;
    // Compared with the flag instead of simply expected, so an accepted number must also show no
    // message.
    EXPECT_EQ(Shows(rig.Shot(0), range), c.refused) << label;
    // The blank case relies on the conditional: std::stoi throws on an empty string, but it is
    // only evaluated for accepted input. A refused row must still hold its own number, 36 for row
    // 16.
    EXPECT_EQ(rig.tables->pra.Row[c.row].Target, c.refused ? 20 + c.row : std::stoi(c.typed)) << label;
    // Nothing left unread means the editor took every key and did not close before Ctrl-W.
    EXPECT_EQ(rig.h.Pending(), 0u) << label;
  }
}

// Targets set before the editor opens, then Ctrl-W (kept at once): the
// question names the first extension whose chain never ends, or none is
// asked. "Конец работы" leaves the table as it was kept, loop and all.
TEST(PraEdit, LoopCheckAsksAtTheFirstExtensionWithoutEnd) {
  using Forward = std::pair<int, int>;  // extension, its target
  struct Case {
    int extensions;
    std::vector<Forward> forwards;
    int loopAt;  // 0: no question
  };
  // 31 forwards in a row, the longest chain 32 extensions can form without a loop. A check that
  // gives up after too few steps would wrongly report it.
  std::vector<Forward> longest;  // 20 -> 21 -> ... -> 51, which keeps its calls
  for (int n = 20; n < 51; ++n) longest.emplace_back(n, n + 1);
  // A chain ends at an extension that is its own target, so 20 to 21 to 22 is fine. The extension
  // named need not be part of the loop: with 20 to 22 and 22 and 23 pointing at each other, 20 is
  // named because its calls never arrive. In the case with 25 to 25, that row is passed over and
  // 26 is the answer.
  const Case cases[] = {
      {32, {}, 0},
      {32, {{20, 21}, {21, 20}}, 20},
      {32, {{20, 21}, {21, 22}}, 0},
      {32, {{22, 23}, {23, 22}}, 22},
      {32, {{20, 22}, {22, 23}, {23, 22}}, 20},
      {32, {{25, 25}, {26, 27}, {27, 28}, {28, 26}}, 26},
      {32, longest, 0},
      {24, {{43, 44}}, 0},  // a row beyond the exchange keeps its own number
      {32, {{51, 19}}, 0},  // a number outside 20-51 ends the chain
      {32, {{51, 60}}, 0},
  };
  for (const Case& c : cases) {
    EditorRig rig;
    rig.env.Extensions = c.extensions;
    // Written straight into the table, past the check of typed numbers, which is the only way to
    // get 19, 60 or, with 24 extensions, 44 in as a target.
    for (const auto& [from, to] : c.forwards) rig.tables->pra.Row[from - 20].Target = static_cast<int16_t>(to);
    // Taken after the forwards are in place, so the comparison at the end is with the table as the
    // editor received it, loop included.
    const PraTbl before = rig.tables->pra;
    rig.h.PushKey(key::kCtrlW);
    rig.h.PushSnapshot();
    // "К" is the first letter of "Конец работы". Without a question the editor has already
    // returned after Ctrl-W, and both the snapshot and this letter stay unread.
    rig.h.PushText("К"_cp);
    EditForwarding(rig.tables->pra, rig.env, rig.colors);
    const std::string label = "loop at " + std::to_string(c.loopAt) + ", " + std::to_string(c.forwards.size()) + " set";
    if (c.loopAt == 0) {
      // An empty list is the proof that no question came up, since the snapshot stands behind
      // Ctrl-W. Pending is not checked in this branch because the unread input is expected.
      EXPECT_TRUE(rig.h.Snapshots().empty()) << label;
    } else {
      ASSERT_EQ(rig.h.Snapshots().size(), 1u) << label;
      EXPECT_TRUE(Shows(rig.Shot(0), "Зацикливание таблицы на номере " + std::to_string(c.loopAt) + ":")) << label;
      EXPECT_TRUE(Shows(rig.Shot(0), "Повторить коррекцию  Конец работы")) << label;
      EXPECT_EQ(rig.h.Pending(), 0u) << label;
    }
    // Goes over all the rows, not just those of the exchange, so a change to a row beyond the last
    // extension would show as well.
    for (int k = 0; k < PraTbl::kRows; ++k) EXPECT_EQ(rig.tables->pra.Row[k].Target, before.Row[k].Target) << label;
  }
}

// A loop typed in and kept: "Повторить коррекцию" opens the table again with
// the values just kept; correcting it and keeping it ends without a question.
TEST(PraEdit, RepeatCorrectionGoesBackIntoTheTable) {
  EditorRig rig;
  PraTbl& pra = rig.tables->pra;
  // Half of the loop is set beforehand, 21 to 20. The single edit that follows, 20 to 21, closes
  // it.
  pra.Row[1].Target = 20;
  rig.h.PushKeys({'2', '1', key::kEnter});
  rig.Keep();
  rig.h.PushSnapshot();
  rig.h.PushText("П"_cp);
  rig.h.PushSnapshot();
  // The cursor is back on extension 20 after reopening, so one Down reaches 21. Its new target 22
  // keeps its own calls, which makes the chain 20, 21, 22 and ends it.
  rig.h.PushKeys({key::kDown, '2', '2', key::kEnter, key::kCtrlW});
  rig.h.PushSnapshot();  // never reached: no second question
  EditForwarding(pra, rig.env, rig.colors);
  // Exactly two: the question and the reopened table. A third would mean that the corrected table
  // was still taken for a loop.
  ASSERT_EQ(rig.h.Snapshots().size(), 2u);
  EXPECT_TRUE(Shows(rig.Shot(0), "Зацикливание таблицы на номере 20:"));
  EXPECT_TRUE(Shows(rig.Shot(1), "[ Переадресация ]"));
  // Both rows must show the forwards that made the loop, 20 to 21 and 21 to 20. Repeating the
  // correction does not bring back the values from before the edit.
  EXPECT_TRUE(Shows(rig.Shot(1), "║    20   │     21    │    36   │"));
  EXPECT_TRUE(Shows(rig.Shot(1), "║    21   │     20    │    37   │"));
  EXPECT_EQ(pra.Row[0].Target, 21);
  EXPECT_EQ(pra.Row[1].Target, 22);
  // The table was opened twice and the question once; none of these windows may remain after the
  // return.
  EXPECT_EQ(textwin::WindowCount(), 0);
}

// The same edit is run twice and differs only in how the editor is left, so the ending alone
// decides what the table holds.
TEST(PraEdit, KeptEditReachesTheTableDiscardedDoesNot) {
  for (bool keep : {true, false}) {
    EditorRig rig;
    // Right and Down lead from extension 20 over 36 to 37, which is index 17. Its target 40 keeps
    // its own calls, so no loop question gets in the way of leaving.
    rig.h.PushKeys({key::kRight, key::kDown, '4', '0', key::kEnter});
    keep ? rig.Keep() : rig.Discard();
    EditForwarding(rig.tables->pra, rig.env, rig.colors);
    // 37 is the row's own number, its value before the edit, so a discarded 40 must leave no trace
    // in the caller's table.
    EXPECT_EQ(rig.tables->pra.Row[17].Target, keep ? 40 : 37) << keep;
    EXPECT_EQ(rig.h.Pending(), 0u) << keep;
  }
}

}  // namespace
}  // namespace kvt::stnprog

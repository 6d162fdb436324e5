// The common phonebook and the alarm numbers: their windows, and what
// leaving each does to the groups.
#include "stnprog/editors/vn_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_rig.h"
#include "text/cp866.h"

namespace kvt::stnprog {
namespace {

namespace key = textwin::key;

// Sixteen spaces, the text an untouched entry must hold. The edit test compares each entry it
// doesn't expect to change with this, so the width has to match what a freshly built VnTbl puts in
// Number.
const std::string kBlank(16, ' ');

// gtest builds a new VnEdit for each TEST_F, so the tables, colours and key queue inherited from
// EditorRig start fresh in each test. Within one test they are shared, which matters to the test
// that opens the editors in a loop.
struct VnEdit : EditorRig, ::testing::Test {
  // Base classes are initialised before members, so the rig's tables pointer is ready by the time
  // this reference is bound to what it points at.
  Tables& t = *tables;
};

// The common phonebook: three code columns 070-099 side by side, each with
// its numbers, the third number column cut at the window's edge.
TEST_F(VnEdit, CommonPhonebookWindow) {
  // A number is stored padded with spaces to sixteen characters: here ten digits and six spaces.
  // It has to appear beside code 070, the first entry of the first group.
  t.vn.Group[0].Entry[0].Number = "0951234567      ";
  // The code shown is 70 + 10 * group + entry, so group 1, entry 5 must land beside 70 + 10 + 5 =
  // 085. A single number away from the edges of the table would expose swapped rows and columns.
  t.vn.Group[1].Entry[5].Number = "1234567890123456";
  // The last cell of the book, 70 + 20 + 9 = 099. Sixteen digits fill the column completely, so
  // the final 6 stands directly against the right border.
  t.vn.Group[2].Entry[9].Number = "1234567890123456";
  // The editor takes its input from this queue while it runs, so everything it is to do is queued
  // before the call. The snapshot comes ahead of Esc because after Esc the window would no longer
  // be there to record.
  h.PushSnapshot();
  // Nothing has been edited, so Esc is enough to leave and no Keep or Discard is queued.
  h.PushKey(key::kEsc);
  EditCommonBook(t.vn, colors);
  const textwin::CellScreen& s = Shot(0);
  // The first list is the text of the 25 rows of 80 cells, the second a map of the same cells with
  // one letter each: a dot for the background, g for the frame and body, m for the close mark, t
  // for the title and s for the shadow. The window covers columns 5 to 74 and rows 5 to 19, and
  // its shadow falls two columns to the right and one row below. The streamed ScreenSource text is
  // printed only when the comparison fails.
  EXPECT_TRUE(ScreenIs(s,
                       {
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                           "     ╔═[■]═══════════════════════════════════════[ Общая записная книжка ]╗     ",
                           "     ║                                                                    ║     ",
                           "     ║ Код │      Номер     │ Код │      Номер     │ Код │      Номер     ║     ",
                           "     ╠═════╪════════════════╪═════╪════════════════╪═════╪════════════════╣     ",
                           "     ║ 070 │0951234567      │ 080 │                │ 090 │                ║     ",
                           "     ║ 071 │                │ 081 │                │ 091 │                ║     ",
                           "     ║ 072 │                │ 082 │                │ 092 │                ║     ",
                           "     ║ 073 │                │ 083 │                │ 093 │                ║     ",
                           "     ║ 074 │                │ 084 │                │ 094 │                ║     ",
                           "     ║ 075 │                │ 085 │1234567890123456│ 095 │                ║     ",
                           "     ║ 076 │                │ 086 │                │ 096 │                ║     ",
                           "     ║ 077 │                │ 087 │                │ 097 │                ║     ",
                           "     ║ 078 │                │ 088 │                │ 098 │                ║     ",
                           "     ║ 079 │                │ 089 │                │ 099 │1234567890123456║     ",
                           "     ╚════════════════════════════════════════════════════════════════════╝     ",
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                       },
                       {
                           "................................................................................",
                           "................................................................................",
                           "................................................................................",
                           "................................................................................",
                           "................................................................................",
                           ".....gggmggggggggggggggggggggggggggggggggggggggggtttttttttttttttttttttttttg.....",
                           ".....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss...",
                           ".....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss...",
                           ".....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss...",
                           ".....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss...",
                           ".....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss...",
                           ".....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss...",
                           ".....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss...",
                           ".....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss...",
                           ".....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss...",
                           ".....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss...",
                           ".....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss...",
                           ".....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss...",
                           ".....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss...",
                           ".....ggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggss...",
                           ".......ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss...",
                           "................................................................................",
                           "................................................................................",
                           "................................................................................",
                           "................................................................................",
                       }))
      << ScreenSource(s);
  // Rows and columns count from 0. The frame starts at row 5 and the headings and separator take
  // rows 6 to 8, so 070 is on row 9.
  EXPECT_EQ(s.CursorRow(), 9);
  // Column 12 is the first character of 070's number: the border is at 5, the code at 7 to 9 and
  // the separator at 11. The cursor therefore opens on an editable cell, not on the code.
  EXPECT_EQ(s.CursorCol(), 12);
}

// The alarm numbers live in the same VnTbl as the phonebook but in a group of their own, shown
// alone under codes 000 to 009. One number is put in a phonebook group as well, so a window
// reading the wrong group would show it beside 000.
TEST_F(VnEdit, AlarmNumbersWindow) {
  t.vn.Group[VnTbl::kAlarmGroup].Entry[0].Number = "102             ";
  // The last entry, code 009, at full length. This column is wider than a number, so all sixteen
  // digits show with five blanks before them and six after.
  t.vn.Group[VnTbl::kAlarmGroup].Entry[9].Number = "1234567890123456";
  t.vn.Group[0].Entry[0].Number = "0951234567      ";  // not an alarm number
  // Same order as for the phonebook: record the open window first, then leave it without an edit.
  h.PushSnapshot();
  h.PushKey(key::kEsc);
  EditAlarmNumbers(t.vn, colors);
  const textwin::CellScreen& s = Shot(0);
  // Same two lists as in the phonebook test, text and then cell map. The window is narrower,
  // columns 20 to 58, but keeps rows 5 to 19, so the ten codes again stand on rows 9 to 18. The
  // match is exact, down to the title having no blank before its closing bracket.
  EXPECT_TRUE(ScreenIs(s,
                       {
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                           "                    ╔═[■]══[ Номера охранной сигнализации]╗                     ",
                           "                    ║                                     ║                     ",
                           "                    ║   Код   │          Номер            ║                     ",
                           "                    ╠═════════╪═══════════════════════════╣                     ",
                           "                    ║   000   │     102                   ║                     ",
                           "                    ║   001   │                           ║                     ",
                           "                    ║   002   │                           ║                     ",
                           "                    ║   003   │                           ║                     ",
                           "                    ║   004   │                           ║                     ",
                           "                    ║   005   │                           ║                     ",
                           "                    ║   006   │                           ║                     ",
                           "                    ║   007   │                           ║                     ",
                           "                    ║   008   │                           ║                     ",
                           "                    ║   009   │     1234567890123456      ║                     ",
                           "                    ╚═════════════════════════════════════╝                     ",
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                           "                                                                                ",
                       },
                       {
                           "................................................................................",
                           "................................................................................",
                           "................................................................................",
                           "................................................................................",
                           "................................................................................",
                           "....................gggmgggtttttttttttttttttttttttttttttttg.....................",
                           "....................gggggggggggggggggggggggggggggggggggggggss...................",
                           "....................gggggggggggggggggggggggggggggggggggggggss...................",
                           "....................gggggggggggggggggggggggggggggggggggggggss...................",
                           "....................gggggggggggggggggggggggggggggggggggggggss...................",
                           "....................gggggggggggggggggggggggggggggggggggggggss...................",
                           "....................gggggggggggggggggggggggggggggggggggggggss...................",
                           "....................gggggggggggggggggggggggggggggggggggggggss...................",
                           "....................gggggggggggggggggggggggggggggggggggggggss...................",
                           "....................gggggggggggggggggggggggggggggggggggggggss...................",
                           "....................gggggggggggggggggggggggggggggggggggggggss...................",
                           "....................gggggggggggggggggggggggggggggggggggggggss...................",
                           "....................gggggggggggggggggggggggggggggggggggggggss...................",
                           "....................gggggggggggggggggggggggggggggggggggggggss...................",
                           "....................gggggggggggggggggggggggggggggggggggggggss...................",
                           "......................sssssssssssssssssssssssssssssssssssssss...................",
                           "................................................................................",
                           "................................................................................",
                           "................................................................................",
                           "................................................................................",
                       }))
      << ScreenSource(s);
}

// Kept edits reach their group, dropped ones none; the whole number is
// typed into the third group's cut column.
TEST_F(VnEdit, LeavingKeepsOrDropsTheEdits) {
  // Each case describes one visit to an editor: which window to open, how to reach a cell, which
  // entry that cell stands for, and how to leave.
  const struct {
    const char* name;
    // Picks the editor: true opens the alarm numbers, false the common phonebook.
    bool alarm;
    // Keys pressed before typing, counted from the cell where the cursor opens. In the phonebook
    // each Right goes one group further and each Down one entry further, so two of each lead to
    // group 2, entry 2, which is code 092. An empty list types into the first entry.
    std::vector<uint16_t> moves;
    // The cell the typed number belongs to. The alarm cases name their group by its index, 3. In
    // the dropped cases the pair only records where the typing went, because the check ignores it
    // when keep is false.
    int group, entry;
    bool keep;
  } cases[] = {
      {"first group kept", false, {key::kDown}, 0, 1, true},
      {"first group dropped", false, {key::kDown}, 0, 1, false},
      {"third group kept", false, {key::kRight, key::kRight, key::kDown, key::kDown}, 2, 2, true},
      {"alarm kept", true, {}, 3, 0, true},
      {"alarm dropped", true, {key::kDown, key::kDown, key::kDown}, 3, 3, false},
  };
  // The cases share one fixture, so each must begin with a clean table and an empty queue. The
  // reset at the top and the Pending check at the bottom see to that.
  for (const auto& c : cases) {
    // The message on a failed entry gives only its group and entry; the trace adds which case was
    // running.
    SCOPED_TRACE(c.name);
    // Without this reset the number kept by the first case would still be in group 0, entry 1, and
    // the second case, which types into that same entry and drops it, would fail although nothing
    // was stored.
    t.vn = VnTbl();
    for (uint16_t k : c.moves) h.PushKey(k);
    // Sixteen characters fill the entry exactly, so the stored text can be compared as it stands,
    // with no padding. Typing begins the edit by itself; no Enter is needed to open the field.
    h.PushText("1234567890123456");
    // Closes the field with the new text before the window is left, so the outcome depends on the
    // answer given on leaving and not on a half-finished field.
    h.PushKey(key::kEnter);
    // Queues the keys that leave the window with the chosen answer. They must be in the queue
    // before the editor is called, since the call returns only after it has been left.
    c.keep ? Keep() : Discard();
    c.alarm ? EditAlarmNumbers(t.vn, colors) : EditCommonBook(t.vn, colors);
    // Walks all entries of all groups, not just the target, so a number written to a wrong cell
    // fails as surely as a missing one. In the third case only g = 2, e = 2 expects the digits and
    // the rest expect kBlank; in a dropped case the condition is false throughout and every entry
    // must be blank. Because kBlank is a std::string, the conditional yields one too, and contents
    // are compared.
    for (int g = 0; g < VnTbl::kGroups; ++g)
      for (int e = 0; e < ExternalGroup::kEntries; ++e)
        EXPECT_EQ(t.vn.Group[g].Entry[e].Number, c.keep && g == c.group && e == c.entry ? "1234567890123456" : kBlank)
            << g << " " << e;
    // A key left over here would become the first input of the next case and send its cursor or
    // text to the wrong place.
    EXPECT_EQ(h.Pending(), 0u);
  }
}

}  // namespace
}  // namespace kvt::stnprog

// The extension settings grid and the personal phonebook: their windows, the
// settings cell editor's checks by the exchange's version, the space toggle
// by row, and what leaving each grid does to the records.
#include "stnprog/editors/al_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_rig.h"
#include "text/cp866.h"

namespace kvt::stnprog {
namespace {

namespace key = textwin::key;

// The parentheses matter: they build n copies of k. A count of 0 gives an empty list, which the
// tables use for row 0, where the cursor already stands. A negative count, such as a -1 from
// RowOf, would become a huge size and make the vector throw.
std::vector<uint16_t> Times(uint16_t k, int n) { return std::vector<uint16_t>(static_cast<std::size_t>(n), k); }

// The grid's row of the table's first column of a cell form.
int RowOf(ExtensionColumn::Cell form) {
  // The grid is the table turned on its side: a column of the extension table is a row on the
  // screen, and an extension is a column. An index into this span is therefore also the number of
  // Down presses that leads from the top row to that setting.
  const std::span<const ExtensionColumn> columns = ExtensionColumns();
  // The first match wins, so this suits a form that one row has to itself. For a form shared by
  // several rows it would give the topmost of them.
  for (std::size_t r = 0; r < columns.size(); ++r)
    if (columns[r].Grid.Form == form) return static_cast<int>(r);
  // No row has this form. The callers do not test for -1, so a form dropped from the table shows
  // up as a failure when the row number is used as a key count.
  return -1;
}
// Both rows are looked up once, during static initialisation before any test runs. They follow the
// table if rows are inserted above them, whereas the literal row numbers in the case tables (13,
// 19, 20, 21) have to be moved by hand.
const int kDirectCallRow = RowOf(ExtensionColumn::Cell::DirectCall);
const int kPhonebookRow = RowOf(ExtensionColumn::Cell::Phonebook);

// Row r's cell of extension k as the grid shows it, and set as if typed.
std::string Cell(const Extension& e, int r) {
  // The span's index is unchecked, so r must be a real row of the grid, 0 to 22 here. The text
  // comes back padded to the cell's two characters, which is why the expected values below are
  // written as "1 " or "  " and not as "1" or "".
  return SettingCellText(ExtensionColumns()[static_cast<std::size_t>(r)], e);
}
void SetCell(Extension& e, int r, const std::string& text) {
  // Writes straight into the record without going through the editor, so a case can start from a
  // value the editor would refuse for that version, such as "42" in row 21 on 12.1 or "1 " in row
  // 13 on 12.2.
  TakeSettingCellText(ExtensionColumns()[static_cast<std::size_t>(r)], e, text);
}

// GoogleTest builds a new fixture for each TEST_F, so nothing carries over between tests. The
// cases looped over inside one test do share a fixture, and what one case leaves in the records is
// still there for the next unless the loop resets it.
struct AlEdit : EditorRig, ::testing::Test {
  // Bases are constructed before members, so the rig is complete when this reference is bound.
  // Being a reference, it lets a test assign a whole new t.al and have the editor work on that
  // same table.
  Tables& t = *tables;
  // Adds to the end of the queued input, so several calls in a row make one continuous script.
  void Push(const std::vector<uint16_t>& keys) {
    for (uint16_t k : keys) h.PushKey(k);
  }
  // Runs the grid until the script leaves it, then returns. The keys, the snapshots and the keys
  // that close the grid must therefore be queued before this call, and the records and screens are
  // examined after it.
  void Open() { EditExtensions(t.al, env, colors); }
};

// The grid as it opens for 32 extensions: the setting texts fixed, as many
// extension columns as fit and the next one cut at the edge, both bars.
TEST_F(AlEdit, WindowAsItOpens) {
  // Marks are spread so that a swapped row or column would show. Record k belongs to extension 20
  // + k: record 0 marks row 0 under 20, record 1 marks row 1 under 21, and record 2 marks row 5
  // under 22.
  t.al.Rec[0].BanSecondCall = t.al.Rec[1].AllowGuard = t.al.Rec[2].BanPaging = 1;
  t.al.Rec[12].BanAllTrunks = t.al.Rec[3].BanTrunk[2] = 1;
  // The snapshot is queued ahead of Esc so that it is taken while the grid is still open. Nothing
  // has been edited, so a single Esc is enough to leave.
  h.PushSnapshot();
  h.PushKey(key::kEsc);
  Open();
  const textwin::CellScreen& s = Shot(0);
  // Two pictures of 25 lines are compared: the characters, then one letter for each character
  // cell. The window shows 18 of the 23 setting rows. Columns are 3 cells apart from screen column
  // 40, so extension 32 starts at 40 + 12 * 3 = 76 and has no rule to its right. The text streamed
  // after the check is built only if it fails.
  EXPECT_TRUE(ScreenIs(s,
                       {
                           "╔═[■]══════════════════════════════════════════════════════════[ Установки АЛ ]╗",
                           "║                                      │ Номера АЛ (внутренние абоненты)       ▲",
                           "║ Индивидуальные установки и приоритеты├──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬── ■",
                           "║                                      │20│21│22│23│24│25│26│27│28│29│30│31│32 ░",
                           "╠══════════════════════════════════════╪══╪══╪══╪══╪══╪══╪══╪══╪══╪══╪══╪══╪═══░",
                           "║ Запрет инициирования 2-го соединения │1 │  │  │  │  │  │  │  │  │  │  │  │   ░",
                           "║ Разрешение включения охраны          │  │1 │  │  │  │  │  │  │  │  │  │  │   ░",
                           "║ Запрет требования соединения         │  │  │  │  │  │  │  │  │  │  │  │  │   ░",
                           "║ Запрет переадресации                 │  │  │  │  │  │  │  │  │  │  │  │  │   ░",
                           "║ Разрешение режима 'Не беспокоить'    │  │  │  │  │  │  │  │  │  │  │  │  │   ░",
                           "║ Запрет включения ГГС                 │  │  │1 │  │  │  │  │  │  │  │  │  │   ░",
                           "║ Запрет заказа соединения             │  │  │  │  │  │  │  │  │  │  │  │  │   ░",
                           "║ Запрет открывания двери              │  │  │  │  │  │  │  │  │  │  │  │  │   ░",
                           "║ Запрет выхода на все СЛ              │  │  │  │  │  │  │  │  │  │  │  │  │1  ░",
                           "║ Запрет междугородней связи           │  │  │  │  │  │  │  │  │  │  │  │  │   ░",
                           "║ Запрет международной связи           │  │  │  │  │  │  │  │  │  │  │  │  │   ░",
                           "║ Запрет автодозвона                   │  │  │  │  │  │  │  │  │  │  │  │  │   ░",
                           "║ Режим 'Факс'                         │  │  │  │  │  │  │  │  │  │  │  │  │   ░",
                           "║ Прямой выход на СЛ (v12.1 и ниже)    │  │  │  │  │  │  │  │  │  │  │  │  │   ░",
                           "║ Запрет выхода на СЛ1                 │  │  │  │  │  │  │  │  │  │  │  │  │   ░",
                           "║ Запрет выхода на СЛ2                 │  │  │  │  │  │  │  │  │  │  │  │  │   ░",
                           "║ Запрет выхода на СЛ3                 │  │  │  │1 │  │  │  │  │  │  │  │  │   ░",
                           "║ Запрет выхода на СЛ4                 │  │  │  │  │  │  │  │  │  │  │  │  │   ▼",
                           "╚═◄░░░■░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░►═╝",
                           "                                                                                ",
                       },
                       {
                           "gggmgggggggggggggggggggggggggggggggggggggggggggggggggggggggggggttttttttttttttttg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "................................................................................",
                       }))
      << ScreenSource(s);
  EXPECT_EQ(s.CursorRow(), 5);
  EXPECT_EQ(s.CursorCol(), 40);
}

// 16 extensions, after Ctrl-End: the last extension's column next to the
// texts, the column thumb at the end of its bar.
TEST_F(AlEdit, SixteenExtensionsAtTheirEnd) {
  // The count has to be set before the grid opens. With 16 extensions numbered from 20, the last
  // is 20 + 15 = 35, held in record 15.
  env.Extensions = 16;
  // A mark in the top row of the last record shows that the column drawn under 35 really is that
  // record's.
  t.al.Rec[15].BanSecondCall = 1;
  // Ctrl-End goes to the last column and stays on its row, so the picture still begins with
  // setting 0 and the vertical thumb is still at the top.
  h.PushKey(key::kCtrlEnd);
  h.PushSnapshot();
  h.PushKey(key::kEsc);
  Open();
  const textwin::CellScreen& s = Shot(0);
  // The last column is scrolled right up to the setting texts, and the space to its right stays
  // blank instead of being filled with earlier extensions. The heading's rule is still drawn
  // across the full width.
  EXPECT_TRUE(ScreenIs(s,
                       {
                           "╔═[■]══════════════════════════════════════════════════════════[ Установки АЛ ]╗",
                           "║                                      │ Номера АЛ (внутренние абоненты)       ▲",
                           "║ Индивидуальные установки и приоритеты├──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬── ■",
                           "║                                      │35│                                    ░",
                           "╠══════════════════════════════════════╪══╪════════════════════════════════════░",
                           "║ Запрет инициирования 2-го соединения │1 │                                    ░",
                           "║ Разрешение включения охраны          │  │                                    ░",
                           "║ Запрет требования соединения         │  │                                    ░",
                           "║ Запрет переадресации                 │  │                                    ░",
                           "║ Разрешение режима 'Не беспокоить'    │  │                                    ░",
                           "║ Запрет включения ГГС                 │  │                                    ░",
                           "║ Запрет заказа соединения             │  │                                    ░",
                           "║ Запрет открывания двери              │  │                                    ░",
                           "║ Запрет выхода на все СЛ              │  │                                    ░",
                           "║ Запрет междугородней связи           │  │                                    ░",
                           "║ Запрет международной связи           │  │                                    ░",
                           "║ Запрет автодозвона                   │  │                                    ░",
                           "║ Режим 'Факс'                         │  │                                    ░",
                           "║ Прямой выход на СЛ (v12.1 и ниже)    │  │                                    ░",
                           "║ Запрет выхода на СЛ1                 │  │                                    ░",
                           "║ Запрет выхода на СЛ2                 │  │                                    ░",
                           "║ Запрет выхода на СЛ3                 │  │                                    ░",
                           "║ Запрет выхода на СЛ4                 │  │                                    ▼",
                           "╚═◄░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░■►═╝",
                           "                                                                                ",
                       },
                       {
                           "gggmgggggggggggggggggggggggggggggggggggggggggggggggggggggggggggttttttttttttttttg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "................................................................................",
                       }))
      << ScreenSource(s);
}

// The settings cell editor's checks, by row and version: a cell typed on its
// row of extension 20 (the field opened with Enter, or by the typed key),
// the message it gives, and what the cell holds once the grid is kept.
TEST_F(AlEdit, SettingChecks) {
  // One case is one opening of the grid. The keys are split in two lists so that the snapshot
  // falls between them, at the moment when a refused value has its message on the screen.
  const struct {
    const char* version;
    // Also the number of Down presses needed to reach the cell.
    int row;
    const char* before;
    std::vector<uint16_t> keys;   // from the grid, up to the field's end
    std::vector<uint16_t> after;  // once the message or the field is gone
    const char* stored;
    // Null means the value is accepted and no message may appear.
    const char* message;
  } cases[] = {
      {"12.2", 0, "  ", {'1', key::kEnter}, {}, "1 ", nullptr},
      {"12.2", 0, "1 ", {key::kEnter, '0', key::kEnter}, {}, "  ", nullptr},  // a typed 0 is not set
      {"12.2", 0, "1 ", {key::kEnter, key::kDelete, key::kEnter}, {}, "  ", nullptr},
      {"12.2", 0, "  ", {'2', key::kEnter}, {key::kEsc, key::kEsc}, "  ", "Разрешен ввод 1,0 или пробела"},
      {"12.2", 19, "  ", {'7', key::kEnter}, {key::kEsc, key::kEsc}, "  ", "Разрешен ввод 1,0 или пробела"},
      {"12.1", 13, "  ", {'1', key::kEnter}, {}, "1 ", nullptr},
      {"12.1", 13, "  ", {'3', key::kEnter}, {key::kEsc, key::kEsc}, "  ", "Разрешен ввод 1,0 или пробела"},
      {"12.2",
       13,
       "1 ",
       {'1', key::kEnter},
       {key::kEsc, key::kEnter},
       "  ",
       "Ввод в поле имеет смысл для версии 12.1 и меньше"},
      {"12.2", 20, "  ", {'7', key::kEnter}, {}, "7 ", nullptr},
      {"12.2", 20, "12", {'5', key::kEnter}, {}, "5 ", nullptr},          // the whole priority is typed over
      {"12.2", 20, "7 ", {'4', '5', key::kEnter}, {}, "5 ", nullptr},     // a typed priority is one digit
      {"12.2", 20, "12", {key::kEnter, key::kEnter}, {}, "12", nullptr},  // one read stays while nothing is typed
      {"12.2", 20, "12", {key::kEnter, '1', key::kEnter}, {}, "1 ", nullptr},
      {"12.2", 20, "12", {key::kEnter, key::kDelete, key::kEnter}, {}, "  ", nullptr},
      {"12.2", 21, "  ", {'5', key::kEnter}, {}, "5 ", nullptr},
      {"12.2", 21, "  ", {'5', '5', key::kEnter}, {}, "55", nullptr},
      {"12.2",
       21,
       "  ",
       {key::kEnter, key::kRight, '5', key::kEnter},
       {key::kEsc, key::kEsc},
       "  ",
       "Неразрешенное значение прямого набора"},
      {"12.1", 21, "  ", {key::kEnter, key::kEnter}, {}, "  ", nullptr},
      {"12.1", 21, "42", {'5', key::kEnter}, {key::kEsc}, "  ", "Ввод в поле разрешен для версии 12.2 и больше"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.version) + ", row " + std::to_string(c.row) + ", stored \"" + c.stored + "\"");
    // Set anew for each case before the grid opens, because the same key in the same row can be
    // accepted on one version and refused on another: "1" in row 13 is kept on 12.1 and gives a
    // message on 12.2.
    Version(c.version);
    // The table is not reset between cases, so the cell under test must be given its starting text
    // each time. Marks left in other rows by earlier cases do not matter, as one row is checked.
    SetCell(t.al.Rec[0], c.row, c.before);
    // Each opening starts at row 0 of extension 20, so the row number is the key count.
    Push(Times(key::kDown, c.row));
    Push(c.keys);
    // Taken after the field's closing Enter and before the keys in `after`, so a message is caught
    // while it is up. With no message it shows the plain grid.
    h.PushSnapshot();
    Push(c.after);
    // Ctrl-W leaves and keeps the edits with no question to answer, so no reply is queued behind
    // it.
    h.PushKey(key::kCtrlW);
    Open();
    // A refused value does not bring the old one back in the version cases: on 12.1, row 21
    // holding "42" with 5 typed ends blank, neither "5 " nor "42".
    EXPECT_EQ(Cell(t.al.Rec[0], c.row), c.stored);
    // The newest snapshot is used because the loop takes one per case, and the first one would
    // belong to the first case.
    const textwin::CellScreen& s = h.Snapshots().back();
    // Checked in both directions: a missing message fails the case, and so does an unexpected one.
    EXPECT_EQ(Shows(s, "[ Внимание ]"), c.message != nullptr);
    // The guard keeps a null pointer from being used as the text to look for.
    if (c.message) {
      EXPECT_TRUE(Shows(s, c.message));
    }
    // Leftover keys mean the grid closed earlier than the script assumed, for example because one
    // Esc too many was queued after a message. They would also run into the next case's input.
    EXPECT_EQ(h.Pending(), 0u);
  }
}

// The space bar toggles a setting on rows 0-19 only (a typed "0" to blank);
// on the priority, the direct call and the phonebook's row it beeps and
// changes nothing.
TEST_F(AlEdit, SpaceTogglesTheSettingRowsOnly) {
  // Row 19 shows that a typed 0 stays in the open grid as a value of its own: Space turns it
  // blank. Had the cell already been blank after Enter, Space would have set it to 1 and the case
  // would end with "1 ".
  const struct {
    int row;
    const char* before;
    std::vector<uint16_t> typed;  // before the space bar
    const char* after;
    int beeps;
  } cases[] = {
      {5, "  ", {}, "1 ", 0},  {5, "1 ", {}, "  ", 0},  {19, "1 ", {'0', key::kEnter}, "  ", 0},
      {20, "3 ", {}, "3 ", 1}, {21, "  ", {}, "  ", 1}, {22, "  ", {}, "  ", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    SetCell(t.al.Rec[2], c.row, c.before);
    // The counter runs on through the loop, so the case is judged by the difference.
    const int beeps = h.Beeps();
    Push(Times(key::kDown, c.row));
    // Two steps right from extension 20 lead to 22, which is record 2, the one prepared above.
    h.PushKeys({key::kRight, key::kRight});
    Push(c.typed);
    // The grid is kept even where Space should do nothing, so a wrong change would reach the
    // record and be noticed. On row 22 this also shows that Space does not open the phonebook,
    // unlike the typed digit in the phonebook test below; an open book would take the Ctrl-W.
    h.PushKeys({key::kSpace, key::kCtrlW});
    Open();
    EXPECT_EQ(Cell(t.al.Rec[2], c.row), c.after);
    EXPECT_EQ(h.Beeps() - beeps, c.beeps);
    EXPECT_EQ(h.Pending(), 0u);
  }
}

// Leaving the grid: kept edits reach the records; dropped ones reach
// nothing. The column of extension 32,
// cut at the window's edge, and the last one are reached and edited.
TEST_F(AlEdit, LeavingKeepsOrDropsTheEdits) {
  // `moves` and `ext` must agree: 12 steps right lead to record 12, extension 32, and Ctrl-End
  // leads to record 31, extension 51, the last of 32.
  const struct {
    const char* name;
    std::vector<uint16_t> moves;
    int ext;
    bool keep;
  } cases[] = {
      {"kept", {}, 0, true},
      {"dropped", {}, 0, false},
      {"cut column kept", Times(key::kRight, 12), 12, true},
      {"last column kept", {key::kCtrlEnd}, 31, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this reset the first case would leave BanSecondCall at 1 in record 0, and the
    // dropped case, which expects 0 in that same record, would fail.
    t.al = AlTbl();
    // A starting value other than blank separates the three outcomes: "42" is kept, "7 " is
    // untouched, and blank would mean the edit was half applied.
    t.al.Rec[c.ext].DirectCall = "7 ";
    Push(c.moves);
    // The digit opens the field by itself, and Enter closes it without moving the cursor. That is
    // why the full row number of Down presses follows.
    h.PushKeys({'1', key::kEnter});
    Push(Times(key::kDown, kDirectCallRow));
    // Here Enter opens the field and the typed digits replace the old "7 ". The test does not set
    // a version, so it relies on the rig starting with one that accepts a direct call, 12.2 or
    // higher.
    h.PushKeys({key::kEnter, '4', '2', key::kEnter});
    // Queued before the grid opens, so the way out is part of the script like the other keys.
    c.keep ? Keep() : Discard();
    Open();
    const Extension& e = t.al.Rec[c.ext];
    // Two cells of different kinds are checked, a flag and a text, since keeping or dropping has
    // to apply to the whole record.
    EXPECT_EQ(e.BanSecondCall, c.keep ? 1 : 0);
    EXPECT_EQ(e.DirectCall, c.keep ? "42" : "7 ");
    EXPECT_EQ(h.Pending(), 0u);
  }
}

// The phonebook of extension 25, opened from its column's last row: at the
// cursor, moved up and left to stay on the screen, over the settings grid;
// its number column is cut at the window's edge.
TEST_F(AlEdit, PhonebookOpensFromItsRow) {
  // A number is stored in 16 characters, filled up with blanks on the right. Record 5 is extension
  // 25, the number expected in the book's title.
  t.al.Rec[5].Phonebook.Entry[0] = "0951234567      ";
  // The last of the ten entries, 000 to 009, is filled to its full 16 digits, so the picture also
  // shows the longest number and the bottom line of the book.
  t.al.Rec[5].Phonebook.Entry[9] = "1234567890123456";
  Push(Times(key::kRight, 5));
  Push(Times(key::kDown, kPhonebookRow));
  // On this row Enter opens the book instead of a text field.
  h.PushKey(key::kEnter);
  h.PushSnapshot();
  // The first Esc closes the book and the second the grid. Neither was changed, so there is no
  // question in between.
  h.PushKeys({key::kEsc, key::kEsc});
  Open();
  const textwin::CellScreen& s = Shot(0);
  EXPECT_TRUE(ScreenIs(s,
                       {
                           "╔═[■]══════════════════════════════════════════════════════════[ Установки АЛ ]╗",
                           "║                                      │ Номера АЛ (внутренние абоненты)       ▲",
                           "║ Индивидуальные установки и приоритеты├──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬── ░",
                           "║                                      │20│21│22│23│24│25│26│27│28│29│30│31│32 ░",
                           "╠══════════════════════════════════════╪══╪══╪══╪══╪══╪══╪══╪══╪══╪══╪══╪══╪═══░",
                           "║ Запрет включения ГГС                 │  │  │  │  │  │  │  │  │  │  │  │  │   ░",
                           "║ Запрет заказа соединения             │  │  │  │  │  │  │  │  │  │  │  │  │   ░",
                           "║ Запрет открывания двери              │  │  │  │  │  │  │  │  │  │  │  │  │   ░",
                           "║ Запрет выхода на все СЛ              │  │  │  ╔═[■]══[ Записная книжка АЛ25 ]╗",
                           "║ Запрет междугородней связи           │  │  │  ║                              ║",
                           "║ Запрет международной связи           │  │  │  ║  Код  │    Номер телефона    ║",
                           "║ Запрет автодозвона                   │  │  │  ╠═══════╪══════════════════════╣",
                           "║ Режим 'Факс'                         │  │  │  ║  000  │   0951234567         ║",
                           "║ Прямой выход на СЛ (v12.1 и ниже)    │  │  │  ║  001  │                      ║",
                           "║ Запрет выхода на СЛ1                 │  │  │  ║  002  │                      ║",
                           "║ Запрет выхода на СЛ2                 │  │  │  ║  003  │                      ║",
                           "║ Запрет выхода на СЛ3                 │  │  │  ║  004  │                      ║",
                           "║ Запрет выхода на СЛ4                 │  │  │  ║  005  │                      ║",
                           "║ Запрет выхода на СЛ5                 │  │  │  ║  006  │                      ║",
                           "║ Запрет выхода на СЛ6                 │  │  │  ║  007  │                      ║",
                           "║ Приоритет                            │  │  │  ║  008  │                      ║",
                           "║ Прямой вызов (v12.2 и выше)          │  │  │  ║  009  │   1234567890123456   ║",
                           "║ Редакция личной записной книжки      │  │  │  ╚══════════════════════════════╝",
                           "╚═◄░░░░░░░░░░░░░■░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░►═╝",
                           "                                                                                ",
                       },
                       {
                           "gggmgggggggggggggggggggggggggggggggggggggggggggggggggggggggggggttttttttttttttttg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggmgggttttttttttttttttttttttttg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg",
                           "ggggggggggggggggggggggggggggggggggggggggggggggggggssssssssssssssssssssssssssssss",
                           "................................................................................",
                       }))
      << ScreenSource(s);
}

// The phonebook's edits are kept or dropped by its own question, whatever
// the settings grid does after; the whole 16-digit number is edited through
// the cut column.
TEST_F(AlEdit, PhonebookKeepsOrDropsItsEdits) {
  // The two answers are opposite in both cases, so the result shows which of them decided: if the
  // grid's answer governed the book, both checks of entry 2 would fail.
  const struct {
    const char* name;
    bool keepBook, keepGrid;
  } cases[] = {
      {"book kept, grid dropped", true, false},
      {"book dropped, grid kept", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case keeps a number in entry 2, and the second expects that entry to be blank, so
    // the table must start afresh.
    t.al = AlTbl();
    Push(Times(key::kDown, kPhonebookRow));
    h.PushKeys({'5', key::kDown, key::kDown});  // a typed key opens the book as Enter does
    // The first digit opens the entry's field and the rest follow into it. All 16 must arrive
    // although the column shows fewer at the window's edge.
    h.PushText("1234567890123456");
    h.PushKey(key::kEnter);
    // The order follows the windows: the book is on top and takes its answer first, then the grid
    // beneath it takes the second.
    c.keepBook ? Keep() : Discard();
    c.keepGrid ? Keep() : Discard();
    Open();
    // A blank entry is 16 spaces, not an empty string, and the comparison is exact. Two Down
    // presses lead from entry 0 to entry 2.
    EXPECT_EQ(t.al.Rec[0].Phonebook.Entry[2], c.keepBook ? "1234567890123456" : std::string(16, ' '));
    // The digit 5 that opened the book must not end up as a number in the entry where the cursor
    // starts.
    EXPECT_EQ(t.al.Rec[0].Phonebook.Entry[0], std::string(16, ' '));
    EXPECT_EQ(h.Pending(), 0u);
  }
}

}  // namespace
}  // namespace kvt::stnprog

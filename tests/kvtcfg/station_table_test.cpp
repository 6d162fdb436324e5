// The billing form's station table: where and how it is drawn, its two cell
// editors, the letters of line 5 loaded into it and rebuilt from it, and what
// leaving it with or without a save does to the buffers.
#include "kvtcfg/station_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "common/cfg_lines.h"
#include "grid/grid_screen.h"
#include "kvtcfg/billing_form.h"
#include "kvtcfg/station_letters.h"
#include "kvtcfg_rig.h"

namespace kvt::kvtcfg_test {
namespace {

using kvt::testing::PictureIs;

// The question on leaving a changed table: its first button saves.
const std::initializer_list<uint16_t> kSave = {key::kEsc, key::kEnter};
const std::initializer_list<uint16_t> kDiscard = {key::kEsc, key::kRight, key::kEnter};

// Cells of a one-character column: rows texts of width 1.
struct Cells {
  explicit Cells(int n) : texts(static_cast<std::size_t>(n)) {
    for (std::size_t i = 0; i < texts.size(); ++i) rows.push_back(texts[i].data());
  }
  explicit Cells(const std::string& letters) : Cells(static_cast<int>(letters.size())) {
    for (std::size_t i = 0; i < letters.size(); ++i) texts[i][0] = letters[i] == '_' ? '\0' : letters[i];
  }
  // The first character of each row ("_" for an empty row).
  std::string Letters() const {
    std::string out;
    for (const auto& t : texts) out += t[0] ? t[0] : '_';
    return out;
  }
  std::vector<std::array<char, 2>> texts;
  std::vector<char*> rows;
};

// The table as it opens from the count field: under the field and right of
// the cursor, the number and type fixed, the sorting cut at the window's right
// edge with no separator, a row bar but no column bar, and a shadow.
TEST(StationTable, OpensBelowTheCountFieldWithItsSortingColumnCut) {
  Rig rig;
  Spit(rig.dir / "baza/Tables.cfg", SettingsFile({{5, "3  Ab"}}));
  rig.Load();
  rig.screen.PushKey(key::kTab);
  rig.screen.PushSnapshot();
  rig.screen.PushKeys(kDiscard);
  rig.screen.PushKeys({key::kEsc, key::kEsc});  // the form, without its edits
  kvtcfg::RunBillingForm(rig.k);
  ASSERT_EQ(rig.screen.Snapshots().size(), 1u);
  const tw::CellScreen& s = rig.screen.Snapshots()[0];
  // The form's count field is at (5, 45); the cursor after its first character.
  // The count field is at (5, 45), the cursor on its first character: the
  // table's window from (6, 47) to (15, 76), its shadow two columns right and
  // one row below.
  EXPECT_TRUE(PictureIs(
      s, 5, 45,
      {"3                         │       ", "LP╔═[■]════════════════════════╗  ", "  ║ Номер    Тип        Тип    ▲  ",
       "0.║станции│станции│  сортировки■  ", "/n╠═══════╪═══════╪════════════░  ", "/n║    1  │   A   │      N     ░  ",
       "/n║    2  │   b   │      P     ░  ", "/n║    3  │       │      N     ░  ", "/n║       │       │            ░  ",
       "/n║       │       │            ▼  ", "  ╚════════════════════════════╝  ",
       " 1.00                     │       "},
      {"ffmmmmmmmmmmmmmmmmmmmmmmmml.......", "mmgggggggggggggggggggggggggggggg..", "mmggggggggggggggggggggggggggggggss",
       "mmggggggggggggggggggggggggggggggss", "llggggggggggggggggggggggggggggggss", "llggggggggggggggggggggggggggggggss",
       "llggggggggggggggggggggggggggggggss", "llggggggggggggggggggggggggggggggss", "llggggggggggggggggggggggggggggggss",
       "llggggggggggggggggggggggggggggggss", "mmggggggggggggggggggggggggggggggss",
       "mmmmssssssssssssssssssssssssssssss"},
      {{'g', 0x1F}, {'s', 0x08}, {'m', 0x5E}, {'l', 0x5F}, {'f', 0x3F}, {'.', 0x07}}));
  EXPECT_EQ(s.CursorRow(), 10) << "first station";
  EXPECT_EQ(s.CursorCol(), 59) << "its type";
  EXPECT_FALSE(rig.cfg.Changed);
  EXPECT_EQ(tw::WindowCount(), 0);
}

// The two cell editors, each on its own, with the keys of the list they open.
TEST(StationTable, CellEditors) {
  struct Case {
    bool sorting;     // the sorting editor, else the type editor
    const char* typ;  // the row's type cell
    const char* cell;
    std::vector<uint16_t> keys;
    const char* after;
    const char* shown;  // a list entry shown meanwhile, or null for no list
  } cases[] = {
      {false, "", "", {key::kEnter}, "A", "│ A     │"},
      {false, "A", "A", {key::kDown, key::kDown, key::kEnter}, "C", "│ C     │"},
      {false, "b", "b", {key::kEsc}, "b", "│ B     │"},
      {true, "A", "P", {}, "N", nullptr},
      {true, "A", "N", {}, "N", nullptr},
      {true, "B", "N", {key::kDown, key::kEnter}, "P", "P - по программным номерам"},
      {true, "C", "P", {key::kEnter}, "N", "N - по аппаратным номерам"},
      {true, "B", "P", {key::kEsc}, "P", "N - по аппаратным номерам"},
      {true, "", "N", {key::kDown, key::kEnter}, "P", "P - по программным номерам"},
      {true, "a", "P", {key::kEsc}, "P", "P - по программным номерам"},  // only a capital A decides alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sorting ? "sorting" : "type") + " of type \"" + c.typ + "\", cell \"" + c.cell + "\"");
    Rig rig;
    tw::SetCursor(12, 60);
    rig.screen.PushSnapshot();
    for (uint16_t k : c.keys) rig.screen.PushKey(k);
    char cell[2] = {c.cell[0], '\0'};
    if (c.sorting)
      kvtcfg::EditSorting(cell, c.typ, rig.colors);
    else
      kvtcfg::EditStationType(cell, rig.colors);
    EXPECT_STREQ(cell, c.after);
    if (c.shown) {
      ASSERT_EQ(rig.screen.Snapshots().size(), 1u);
      EXPECT_TRUE(Shows(rig.screen.Snapshots()[0], c.shown));
      EXPECT_EQ(rig.screen.Pending(), 0u);
    } else {
      EXPECT_EQ(rig.screen.Pending(), 1u) << "no list was to wait for a key";
    }
    EXPECT_EQ(tw::WindowCount(), 0);
  }
}

// Letters to cells: the letter as the type, "P" for a small one, and no type
// with "N" for the stations beyond the stored letters.
TEST(StationLetters, LoadedIntoTheCells) {
  struct Case {
    const char* letters;
    int n;
    const char* types;  // "_" an empty cell
    const char* sorts;
  } cases[] = {
      {"AbC", 3, "AbC", "NPN"}, {"Ab", 4, "Ab__", "NPNN"}, {"AbCa", 2, "Ab", "NP"},
      {"", 1, "_", "N"},        {" x1", 3, " x1", "NPN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letters);
    Cells types(c.n), sorts(c.n);
    kvtcfg::LoadStations(c.letters, c.n, types.rows.data(), sorts.rows.data());
    EXPECT_EQ(types.Letters(), c.types);
    EXPECT_EQ(sorts.Letters(), c.sorts);
  }
}

// Cells to letters: "P" small, "N" capital, anything else as typed, no type
// a blank; the text ends after the n-th station.
TEST(StationLetters, RebuiltFromTheCells) {
  struct Case {
    const char* types;
    const char* sorts;
    const char* letters;
  } cases[] = {
      {"ABC", "PNP", "aBc"}, {"bB", "NP", "Bb"}, {"__", "PN", "  "}, {"AB", " X", "AB"}, {"1c", "PP", "1c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.types) + "/" + c.sorts);
    Cells types{std::string(c.types)}, sorts{std::string(c.sorts)};
    const int n = static_cast<int>(types.rows.size());
    char letters[8];
    std::memset(letters, 'Z', sizeof letters);
    kvtcfg::StoreLetters(letters, n, types.rows.data(), sorts.rows.data());
    EXPECT_STREQ(letters, c.letters);
  }
  // Loaded and stored again without an edit, letters come back as they were.
  for (const char* stored : {"A", "AbCaBc", "cccCCC"}) {
    const int n = static_cast<int>(std::strlen(stored));
    Cells types(n), sorts(n);
    char letters[8] = {};
    std::strcpy(letters, stored);
    kvtcfg::LoadStations(letters, n, types.rows.data(), sorts.rows.data());
    kvtcfg::StoreLetters(letters, n, types.rows.data(), sorts.rows.data());
    EXPECT_STREQ(letters, stored);
  }
}

// Edits in the table reach the line-5 buffer only by a save; leaving without
// one leaves every byte of it as it was.
TEST(StationTable, ASaveRebuildsTheLettersAndADiscardLeavesTheBuffer) {
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    bool saved;
    const char* letters;  // the buffer's letters after a save
  } cases[] = {
      {"type B, sorting P on the third station",
       {key::kDown, key::kDown, key::kEnter, key::kDown, key::kEnter, key::kRight, key::kEnter, key::kDown, key::kEnter,
        key::kCtrlW},
       true,
       "AbbC"},
      {"type A takes the sorting N",
       {key::kDown, key::kEnter, key::kEnter, key::kRight, key::kEnter, key::kEsc, key::kEnter},
       true,
       "AACC"},
      {"type A with the sorting P left as it was", {key::kDown, key::kEnter, key::kEnter, key::kCtrlW}, true, "AaCC"},
      {"F4: the standard editor on the type", {key::kF4, 'c', key::kEnter, key::kCtrlW}, true, "CbCC"},
      {"F4: a letter that is no station type is refused", {key::kF4, 'Q', key::kEnter, key::kCtrlW}, true, "AbCC"},
      {"Ctrl-W without an edit", {key::kCtrlW}, true, "AbCC"},
      {"Esc, then Esc on the question: back in the table", {key::kEsc, key::kEsc, key::kCtrlW}, true, "AbCC"},
      {"Esc, Выход", {key::kEnter, key::kDown, key::kEnter, key::kEsc, key::kRight, key::kEnter}, false, nullptr},
      {"the close box, Выход", {key::kEnter, key::kDown, key::kEnter}, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    Spit(rig.dir / "baza/Tables.cfg", SettingsFile({{5, "4  AbCCC"}}));
    rig.Load();
    char* buf = rig.k.Bufs.Buf(common::kCfgBillStations);
    std::array<char, kvtcfg::FormBuffers::kMaxWidth + 1> before;
    std::memcpy(before.data(), buf, before.size());
    tw::SetCursor(5, 46);
    for (uint16_t k : c.keys) rig.screen.PushKey(k);
    if (std::string(c.name).rfind("the close box", 0) == 0) {
      rig.screen.PushClick(6, 51);  // the close box: " ╔═[■]" from column 48
      rig.screen.PushKeys({key::kRight, key::kEnter});
    }
    EXPECT_EQ(kvtcfg::RunStationTable(4, buf, rig.colors), c.saved);
    EXPECT_EQ(rig.screen.Pending(), 0u);
    if (c.saved) {
      EXPECT_STREQ(buf + kvtcfg::FormBuffers::kLettersAt, c.letters);
      EXPECT_EQ(std::string(buf, 3), "4  ");
    } else {
      EXPECT_EQ(std::memcmp(before.data(), buf, before.size()), 0);
    }
    EXPECT_EQ(tw::WindowCount(), 0);
  }
}

// The count check opens a table of that many stations (a save writes one
// letter a station), and accepts the field whatever the table's end.
TEST(BillingChecks, StationCountOpensATableOfThatManyStations) {
  struct Case {
    const char* text;
    int n;
    const char* lastShown;  // the last row after Ctrl-PgDn
  } cases[] = {{"1 ", 1, "║    1  │   A   │      N     "}, {"99", 99, "║   99  │       │      N     "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Rig rig;
    rig.Load();
    tw::SetCursor(5, 46);
    rig.screen.PushKey(key::kCtrlPgDn);
    rig.screen.PushSnapshot();
    rig.screen.PushKey(key::kCtrlW);
    std::string text = c.text;
    EXPECT_EQ(kvtcfg::CheckStationCount(text, rig.k), 0);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(std::strlen(rig.k.Bufs.Buf(common::kCfgBillStations) + kvtcfg::FormBuffers::kLettersAt),
              static_cast<std::size_t>(c.n));
    ASSERT_EQ(rig.screen.Snapshots().size(), 1u);
    EXPECT_TRUE(Shows(rig.screen.Snapshots()[0], c.lastShown));
  }
}

// The letters change as soon as the table is saved; the count only when the
// form is completed.
TEST(BillingForm, SavedStationLettersStayEvenWhenTheFormIsLeftWithout) {
  struct Case {
    const char* name;
    std::vector<uint16_t> end;  // keys that end the form
    bool completed;
    const char* line5;  // the line after the buffers are stored
  } cases[] = {
      {"F10", {key::kF10}, true, "3  BB "},
      {"Esc, Нет", {key::kEsc, key::kRight, key::kEnter}, false, "2  BB "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    Spit(rig.dir / "baza/Tables.cfg", SettingsFile({{5, "2  AB"}}));
    rig.Load();
    rig.screen.PushText("3");
    rig.screen.PushKeys({key::kTab, key::kEnter, key::kDown, key::kEnter, key::kCtrlW});  // the first station: B
    for (uint16_t k : c.end) rig.screen.PushKey(k);
    kvtcfg::RunBillingForm(rig.k);
    EXPECT_EQ(rig.screen.Pending(), 0u);
    EXPECT_EQ(rig.cfg.Changed, c.completed);
    rig.k.Bufs.Store(rig.cfg);
    EXPECT_STREQ(rig.cfg.Line(common::kCfgBillStations), c.line5);
  }
}

}  // namespace
}  // namespace kvt::kvtcfg_test

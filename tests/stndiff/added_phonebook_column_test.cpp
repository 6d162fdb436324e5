// A column added to the extensions' phonebook list, and nothing else: the
// extension's record, the phonebook's file section, its grid and the
// comparison all carry it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "stndiff_rig.h"
#include "stnprog/editor_rig.h"
#include "stnprog/editors/al_edit.h"

namespace kvt::stndiff {
namespace {

using stnprog::AlTbl;
using stnprog::BookColumn;
using stnprog::Tables;

// The added column's field, kept beside the entries it belongs to.
std::map<const std::string*, std::string>& Spare() {
  // One map serves every test here, keyed by an entry's address, so digits do not follow a table
  // that is copied. Reading through operator[] adds an empty string for an entry not yet seen.
  static std::map<const std::string*, std::string> values;
  return values;
}

// Two digits after each number in the record, the file line and the grid.
const BookColumn kSpare = {.Field = {.Get = [](const std::string& e) { return Spare()[&e]; },
                                     .Set = [](std::string& e, const std::string& t) { Spare()[&e] = t; }},
                           .Record = {.Form = stnprog::ExternalRecordForm::PackedDigits, .Digits = 2},
                           .File = {.Form = stnprog::ExternalFileForm::Text, .Column = 21, .Width = 2},
                           .Grid = {.BookHeader = ";Резерв"_cp, .Width = 2, .Editable = true},
                           .Label = "Резерв"_cp};

// The stock phonebook columns with the added one last, built on the first call and shared
// afterwards. Last place in the list puts its digits after the number in the record.
const std::vector<BookColumn>& WithSpare() {
  static const std::vector<BookColumn> columns = [] {
    std::vector<BookColumn> c(stnprog::PhonebookColumns().begin(), stnprog::PhonebookColumns().end());
    c.push_back(kSpare);
    return c;
  }();
  return columns;
}

// Blanks fill the number to kDigits, the form in which a decoded or reread entry is compared; "7"
// alone would not match.
std::string Padded(std::string text) {
  text.resize(stnprog::NumberBook::kDigits, ' ');
  return text;
}

TEST(AddedPhonebookColumn, TheRecordCarriesIt) {
  // A table in this test may occupy the address of one from an earlier test, so leftover digits
  // would seem to belong to its entries.
  Spare().clear();
  AlTbl a, b;
  a.BookColumns = b.BookColumns = WithSpare();
  a.Rec[1].Phonebook.Entry[0] = Padded("7");
  Spare()[&a.Rec[1].Phonebook.Entry[0]] = "42";
  const stnprog::Bytes record = a.Encode(1, 12.1);
  const std::size_t at = link::protocol::extension::kPhonebook;
  // Each of the ten entries takes two bytes here: "7" packs into 0x70 and "42" into 0x42, one
  // digit to a half byte. The nine others add 18, making 20 after the phonebook's offset.
  ASSERT_EQ(record.size(), at + 2u + 9u * 2u) << "the other entries: an empty number and empty digits";
  EXPECT_EQ(record[at], 0x70);
  EXPECT_EQ(record[at + 1], 0x42);
  b.Decode(1, record.data(), static_cast<int>(record.size()));
  EXPECT_EQ(b.Rec[1].Phonebook.Entry[0], Padded("7"));
  EXPECT_EQ(Spare()[&b.Rec[1].Phonebook.Entry[0]], "42");
  // Empty digits come back as two blanks, not as an empty string.
  EXPECT_EQ(Spare()[&b.Rec[1].Phonebook.Entry[1]], "  ");
}

TEST(AddedPhonebookColumn, TheFileCarriesIt) {
  Spare().clear();
  Tables t;
  t.al.BookColumns = WithSpare();
  t.al.Rec[0].Phonebook.Entry[2] = Padded("2345678");
  Spare()[&t.al.Rec[0].Phonebook.Entry[2]] = "12";
  Spare()[&t.al.Rec[3].Phonebook.Entry[0]] = "34";  // an entry with no number but the column's digits
  std::string section;
  t.al.PutLateFile(section, stnprog::StationEnv());
  // Rec[0] is extension 20, and the file counts entries from one, so Entry[2] is written as 003.
  EXPECT_NE(section.find("% 05 020\r\n;\r\n003 " + Padded("2345678") + " 12\r\n"), std::string::npos) << section;
  EXPECT_NE(section.find("% 05 023\r\n;\r\n001 " + Padded("") + " 34\r\n"), std::string::npos) << section;

  Tables back;
  back.al.BookColumns = WithSpare();
  EXPECT_EQ(ReadBack(t, stnprog::StationEnv(), back), 0);
  EXPECT_EQ(back.al.Rec[0].Phonebook.Entry[2], Padded("2345678"));
  EXPECT_EQ(Spare()[&back.al.Rec[0].Phonebook.Entry[2]], "12");
  EXPECT_EQ(Spare()[&back.al.Rec[3].Phonebook.Entry[0]], "34");
}

// The phonebook opened from the extensions' grid shows the column's header,
// and digits typed into it reach the field.
TEST(AddedPhonebookColumn, TheGridShowsAndEditsIt) {
  Spare().clear();
  stnprog::EditorRig rig;
  AlTbl& al = rig.tables->al;
  al.BookColumns = WithSpare();
  int phonebookRow = 0;
  // The row is found by its cell form, so stock columns may move without breaking the key script.
  // The list must hold a Phonebook cell, since nothing else ends the loop.
  while (al.Columns[static_cast<std::size_t>(phonebookRow)].Grid.Form != stnprog::ExtensionColumn::Cell::Phonebook)
    ++phonebookRow;
  for (int r = 0; r < phonebookRow; ++r) rig.h.PushKey(textwin::key::kDown);
  // Enter opens the phonebook, and Right steps from the number to the added column. All keys are
  // queued before the editor starts.
  rig.h.PushKeys({textwin::key::kEnter, textwin::key::kRight});
  rig.h.PushSnapshot();
  rig.h.PushKeys({'5', textwin::key::kEnter});
  // Two editors are open by now, the phonebook over the extensions' grid, so Keep is called once
  // for each.
  rig.Keep();
  rig.Keep();
  stnprog::EditExtensions(al, rig.env, rig.colors);
  ASSERT_EQ(rig.h.Snapshots().size(), 1u);
  EXPECT_TRUE(stnprog::Shows(rig.Shot(0), "Резерв")) << stnprog::ScreenSource(rig.Shot(0));
  EXPECT_EQ(Spare()[&al.Rec[0].Phonebook.Entry[0]], "5 ");
  // An empty queue shows that the editors took the whole script.
  EXPECT_EQ(rig.h.Pending(), 0u);
}

TEST(AddedPhonebookColumn, TheComparisonNamesIt) {
  Spare().clear();
  Side a, b;
  ReadGolden("12.2", a);
  ReadGolden("12.2", b);
  a.T->al.BookColumns = b.T->al.BookColumns = WithSpare();
  Spare()[&b.T->al.Rec[1].Phonebook.Entry[4]] = "12";
  // The comparison counts entries from zero, unlike the file: Entry[4] is named 004.
  EXPECT_EQ(Between(a, b), std::vector<std::string>{"Записная книжка АЛ21: 004: Резерв: (нет) -> 12"});
}

}  // namespace
}  // namespace kvt::stndiff

// The extension table's editors: the settings of every extension in one
// grid (the setting texts fixed on the left, a column per extension), the
// settings cell editor with its checks by the exchange's version, and the
// personal phonebook of one extension.
#include "stnprog/editors/al_edit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/format.h"
#include "dialogs/dialogs.h"
#include "grid/grid.h"
#include "stnprog/editors/edit_cells.h"
#include "tables/al_tbl.h"
#include "tables/table_labels.h"
#include "text/cp866.h"
#include "textwin/form.h"
#include "textwin/keys.h"
#include "textwin/toolkit.h"

namespace kvt::stnprog {

namespace tw = textwin;

namespace {

constexpr int kInnerCols = 78, kInnerRows = 22;
constexpr int kTextChars = 38, kCellChars = 2, kCodeChars = 3;
constexpr int kFirstNumber = 20;
constexpr int kOldDirectExitRow = 13;  // means something only up to version 12.1
constexpr int kBookCols = 32, kBookRows = 15;

const char* const kCaption[] = {
    "                                     │ Номера АЛ (внутренние абоненты)      "_cp,
    "Индивидуальные установки и приоритеты├──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──"_cp,
    "",
};

bool Blank(char c) { return c == ' ' || c == '\0'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }
char At(const std::string& text, std::size_t i) { return i < text.size() ? text[i] : '\0'; }

int Refuse(const char* why, const common::BoxColors& message) {
  dialogs::AttnBox(why, &message);
  return 1;
}

int CheckFlag(const std::string& text, const common::BoxColors& message) {
  const char c = At(text, 0);
  if (c == '1' || c == '0' || Blank(c)) return 0;
  return Refuse("Разрешен ввод 1,0 или пробела"_cp, message);
}

// Before version 12.2 the exchange has no direct call: anything typed is
// told, blanked and taken as blank.
int CheckDirectCall(std::string& text, Version version, const common::BoxColors& message) {
  const char first = At(text, 0), second = At(text, 1);
  const bool blank = Blank(first) && Blank(second);
  if (!version.EditsDirectCall()) {
    if (blank) return 0;
    dialogs::AttnBox("Ввод в поле разрешен для версии 12.2 и больше"_cp, &message);
    text.assign(kCellChars, ' ');
    return 0;
  }
  if (blank || (Digit(first) && (Blank(second) || Digit(second)))) return 0;
  return Refuse("Неразрешенное значение прямого набора"_cp, message);
}

// A typed priority is one digit or a blank (the template admits nothing
// else); a number of two digits read from the exchange or a file is kept
// left-aligned (" 5" is taken as "5 ") while the user types nothing over it.
int CheckPriority(std::string& text) {
  const char first = At(text, 0), second = At(text, 1);
  if (Blank(first) && !Blank(second)) text = std::string(1, second) + ' ';
  return 0;
}

// Whether a key typed into a field may change its text: a character, or a
// deletion (the moves, Enter, Tab and Esc carry a control byte or none).
bool EditsText(uint16_t key) {
  return key == tw::key::kBackspace || key == tw::key::kDelete || static_cast<uint8_t>(key & 0xFF) >= ' ';
}

// Edits a settings cell in place: one field at the cursor in the grid's
// attributes (both characters of the direct call, one of the priority and
// of the flags), a digit or a blank a position, the row's check. A priority
// of two digits stays whole unless a key changed the field. In a column cut
// at the window's edge the field shows what fits and scrolls.
void EditSettingCell(const grid::GridTbl& grid, char* text, int row, Version version,
                     const common::BoxColors& message) {
  const bool twoDigits = row == AlTbl::kDirectCallRow;
  int cursorRow = 0, cursorCol = 0;
  tw::GetCursor(cursorRow, cursorCol);
  std::string buffer(text, twoDigits ? kCellChars : 1);
  buffer.resize(kCellChars + 1, '\0');
  tw::FormField field;
  field.row = cursorRow - grid.Top() - 1;
  field.col = cursorCol - grid.Left() - 1;
  field.buffer = buffer.data();
  field.pattern = twoDigits ? "%%" : "%";
  field.keepText = true;
  field.view = std::max(1, std::min(twoDigits ? kCellChars : 1, grid.RightLimit() - cursorCol));
  field.check = [row, version, &message](std::string& t) { return CheckSetting(t, row, version, message); };
  tw::Form form;
  form.fields.push_back(std::move(field));
  form.normalAttr = grid.NormalAttr();
  form.fieldAttr = grid.FieldAttr();
  bool typed = false;
  form.hook = [&typed](const tw::FormKey& k) {
    typed = typed || EditsText(k.key);
    return tw::FormHookResult{k.key, false};
  };
  if (tw::RunForm(form) != 0) return;
  // The buffer holds the field blank-filled to its length: all of it goes back.
  std::memcpy(text, buffer.data(), twoDigits ? kCellChars : 1);
  if (row == AlTbl::kPriorityRow && typed) text[1] = ' ';
}

}  // namespace

int CheckSetting(std::string& text, int row, Version version, const common::BoxColors& message) {
  if (row == AlTbl::kPriorityRow) return CheckPriority(text);
  if (row == AlTbl::kDirectCallRow) return CheckDirectCall(text, version, message);
  if (row != kOldDirectExitRow || version.EditsOldDirectExit()) return CheckFlag(text, message);
  if (Blank(At(text, 0))) return 0;
  dialogs::AttnBox("Ввод в поле имеет смысл для версии 12.1 и меньше"_cp, &message);
  text[0] = ' ';
  return 1;
}

void EditPhonebook(AlTbl::Ext& rec, int n, const common::ColorSets& colors) {
  int row = 0, col = 0;
  tw::GetCursor(row, col);
  const std::string title = PhonebookTitle(n);
  grid::GridTbl grid({.Cols = 2, .Rows = NumberBook::kEntries, .Title = title.c_str()}, colors.BoxGrey,
                     dialogs::FitShadowedBox(row, col, kBookCols, kBookRows));
  std::string codes[NumberBook::kEntries];
  for (int e = 0; e < NumberBook::kEntries; ++e) codes[e] = PhonebookCode(e);
  grid.AddCol({.width = kCodeChars, .header = ";  Код  "_cp, .data = codes});
  grid.AddCol({.editable = true,
               .width = NumberBook::kDigits,
               .header = ";    Номер телефона   "_cp,
               .data = rec.Phonebook.Entry,
               .templ = "%%%%%%%%%%%%%%%%"});
  grid.SetFixedCols(1);
  RunGrid(grid, colors);
}

namespace {

// The editor of an extension's column: the settings cell in place, or on the
// last row the extension's phonebook.
grid::CellEditFn SettingsEditor(AlTbl& al, const grid::GridTbl& grid, Version version,
                                const common::ColorSets& colors) {
  return [&al, &grid, &colors, version](char* text, int row, int col) {
    if (row != AlTbl::kPhonebookRow) {
      EditSettingCell(grid, text, row, version, colors.BoxBlue);
      return;
    }
    tw::DropStuffedKeys();  // a typed key only opens the phonebook
    int cursorRow = 0, cursorCol = 0;
    tw::GetCursor(cursorRow, cursorCol);
    EditPhonebook(al.Rec[col - 1], kFirstNumber - 1 + col, colors);
    tw::SetCursor(cursorRow, cursorCol);
  };
}

}  // namespace

void EditExtensions(AlTbl& al, const StationEnv& env, const common::ColorSets& colors) {
  constexpr int kSettingRows = AlTbl::kSettingRows;
  const int extensions = std::clamp(env.Extensions, 0, AlTbl::kRecords);
  grid::GridTbl grid = PlacedGrid({.Cols = extensions + 1,
                                   .Rows = kSettingRows,
                                   .Title = kAlTitle,
                                   .Caption = kCaption,
                                   .HBar = true,
                                   .VBar = true,
                                   .RowFlags = true},
                                  kInnerCols, kInnerRows, colors);
  std::string texts[kSettingRows];
  for (int r = 0; r < kSettingRows; ++r) texts[r] = AlTbl::SettingText(r);
  grid.AddCol({.width = kTextChars, .header = " ", .data = texts});
  const grid::CellEditFn editor = SettingsEditor(al, grid, env.Taken(), colors);
  std::vector<std::string> headers;
  for (int k = 0; k < extensions; ++k) headers.push_back(std::to_string(kFirstNumber + k));
  for (int k = 0; k < extensions; ++k)
    grid.AddCol({.editable = true,
                 .width = kCellChars,
                 .header = headers[static_cast<std::size_t>(k)].c_str(),
                 .data = al.Rec[k].Settings,
                 .editor = editor,
                 .toggle = true});
  grid.SetFixedCols(1);
  for (int r : {AlTbl::kPriorityRow, AlTbl::kDirectCallRow, AlTbl::kPhonebookRow}) grid.SetRowFlag(r, 0);
  if (RunGrid(grid, colors) != 1) return;
  for (int k = 0; k < extensions; ++k)
    al.Rec[k].DirectCall = al.Rec[k].Settings[AlTbl::kDirectCallRow].substr(0, kCellChars);
}

}  // namespace kvt::stnprog

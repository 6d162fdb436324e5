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
#include "common/format_fixed.h"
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
constexpr int kTextChars = 38, kCellChars = 2;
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

// A version that takes no direct call tells so of anything typed, blanks it
// and takes it as blank.
int CheckDirectCall(std::string& text, const ExtensionColumn& column, Version version,
                    const common::BoxColors& message) {
  const char first = At(text, 0), second = At(text, 1);
  const bool blank = Blank(first) && Blank(second);
  if (!column.TakesTyped(version)) {
    if (blank) return 0;
    dialogs::AttnBox(column.Grid.Refusal, &message);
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
// attributes, as wide as the column's field, a digit or a blank a position,
// the column's check. A field narrower than the cell (a priority of two
// digits) stays whole unless a key changed the field. In a grid column cut at
// the window's edge the field shows what fits and scrolls.
void EditSettingCell(const grid::GridTbl& grid, char* text, const ExtensionColumn& column, Version version,
                     const common::BoxColors& message) {
  const int width = std::clamp(column.Grid.Width, 1, kCellChars);
  int cursorRow = 0, cursorCol = 0;
  tw::GetCursor(cursorRow, cursorCol);
  std::string buffer(text, static_cast<std::size_t>(width));
  buffer.resize(kCellChars + 1, '\0');
  tw::FormField field;
  field.row = cursorRow - grid.Top() - 1;
  field.col = cursorCol - grid.Left() - 1;
  field.buffer = buffer.data();
  field.pattern = column.Grid.Template;
  field.keepText = true;
  field.view = std::max(1, std::min(width, grid.RightLimit() - cursorCol));
  field.check = [&column, version, &message](std::string& t) { return CheckSetting(t, column, version, message); };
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
  std::memcpy(text, buffer.data(), static_cast<std::size_t>(width));
  if (typed) std::memset(text + width, ' ', static_cast<std::size_t>(kCellChars - width));
}

}  // namespace

int CheckSetting(std::string& text, const ExtensionColumn& column, Version version, const common::BoxColors& message) {
  if (column.Grid.Form == ExtensionColumn::Cell::Priority) return CheckPriority(text);
  if (column.Grid.Form == ExtensionColumn::Cell::DirectCall) return CheckDirectCall(text, column, version, message);
  if (column.TakesTyped(version)) return CheckFlag(text, message);
  if (Blank(At(text, 0))) return 0;
  dialogs::AttnBox(column.Grid.Refusal, &message);
  text[0] = ' ';
  return 1;
}

std::string SettingCellText(const ExtensionColumn& c, const Extension& e) {
  std::string text;
  switch (c.Grid.Form) {
    case ExtensionColumn::Cell::Flag: text = c.Field.GetValue(e) != 0 ? "1" : ""; break;
    case ExtensionColumn::Cell::Priority:
      if (const int priority = c.Field.GetValue(e); priority >= 0) text = std::to_string(priority);
      break;
    case ExtensionColumn::Cell::DirectCall: text = c.Field.GetText(e); break;
    case ExtensionColumn::Cell::Phonebook: break;
  }
  text.resize(kCellChars, ' ');
  return text;
}

void TakeSettingCellText(const ExtensionColumn& c, Extension& e, const std::string& text) {
  switch (c.Grid.Form) {
    case ExtensionColumn::Cell::Flag: c.Field.SetValue(e, At(text, 0) == '1' ? 1 : 0); break;
    case ExtensionColumn::Cell::Priority:
      c.Field.SetValue(e, Digit(At(text, 0)) ? static_cast<int16_t>(common::ReadDecimal(text.c_str()))
                                             : static_cast<int16_t>(Extension::kNoPriority));
      break;
    case ExtensionColumn::Cell::DirectCall: {
      std::string digits = text.substr(0, Extension::kDirectChars);
      digits.resize(Extension::kDirectChars, ' ');
      c.Field.SetText(e, digits);
      break;
    }
    case ExtensionColumn::Cell::Phonebook: break;
  }
}

void EditPhonebook(Extension& rec, int n, const common::ColorSets& colors, std::span<const BookColumn> columns) {
  int row = 0, col = 0;
  tw::GetCursor(row, col);
  const std::string title = PhonebookTitle(n);
  std::vector<CellAccess> access;
  for (const BookColumn& c : columns) access.push_back(EntryAccess(c, rec.Phonebook.Entry, PhonebookCode));
  const int cols = static_cast<int>(access.size());
  grid::GridTbl grid({.Cols = cols, .Rows = NumberBook::kEntries, .Title = title.c_str()}, colors.BoxGrey,
                     dialogs::FitShadowedBox(row, col, kBookCols, kBookRows));
  for (std::size_t k = 0; k < columns.size(); ++k)
    grid.AddCol(EntryColumn(columns[k], access[k], columns[k].Grid.BookHeader));
  // The codes stay while the numbers scroll.
  int codes = 0;
  while (codes < cols - 1 && columns[static_cast<std::size_t>(codes)].Grid.Code) ++codes;
  grid.SetFixedCols(codes);
  RunGrid(grid, colors);
}

namespace {

// The editor of an extension's column: the settings cell in place, or on the
// phonebook's row the extension's phonebook.
grid::CellEditFn SettingsEditor(AlTbl& al, const grid::GridTbl& grid, Version version,
                                const common::ColorSets& colors) {
  return [&al, &grid, &colors, version](char* text, int row, int col) {
    const ExtensionColumn& column = al.Columns[static_cast<std::size_t>(row)];
    if (column.Grid.Form != ExtensionColumn::Cell::Phonebook) {
      EditSettingCell(grid, text, column, version, colors.BoxBlue);
      return;
    }
    tw::DropStuffedKeys();  // a typed key only opens the phonebook
    int cursorRow = 0, cursorCol = 0;
    tw::GetCursor(cursorRow, cursorCol);
    EditPhonebook(al.Rec[col - 1], AlTbl::kFirstNumber - 1 + col, colors, al.BookColumns);
    tw::SetCursor(cursorRow, cursorCol);
  };
}

// Extension k's grid column reaches its fields through the table's columns,
// one a row.
grid::TextAccess ExtensionAccess(AlTbl& al, int k) {
  return {.Get = [&al, k](int r) { return SettingCellText(al.Columns[static_cast<std::size_t>(r)], al.Rec[k]); },
          .Set =
              [&al, k](int r, const std::string& text) {
                TakeSettingCellText(al.Columns[static_cast<std::size_t>(r)], al.Rec[k], text);
              }};
}

}  // namespace

void EditExtensions(AlTbl& al, const StationEnv& env, const common::ColorSets& colors) {
  const int rows = static_cast<int>(al.Columns.size());
  const int extensions = std::clamp(env.Extensions, 0, AlTbl::kRecords);
  grid::GridTbl grid = PlacedGrid({.Cols = extensions + 1,
                                   .Rows = rows,
                                   .Title = kAlTitle,
                                   .Caption = kCaption,
                                   .HBar = true,
                                   .VBar = true,
                                   .RowFlags = true},
                                  kInnerCols, kInnerRows, colors);
  std::vector<std::string> texts;
  for (const ExtensionColumn& c : al.Columns) texts.emplace_back(c.Grid.Header);
  grid.AddCol({.width = kTextChars, .header = " ", .data = texts.data()});
  const grid::CellEditFn editor = SettingsEditor(al, grid, env.Taken(), colors);
  std::vector<std::string> headers;
  std::vector<grid::TextAccess> access;
  for (int k = 0; k < extensions; ++k) {
    headers.push_back(std::to_string(AlTbl::kFirstNumber + k));
    access.push_back(ExtensionAccess(al, k));
  }
  for (int k = 0; k < extensions; ++k)
    grid.AddCol({.editable = true,
                 .width = kCellChars,
                 .header = headers[static_cast<std::size_t>(k)].c_str(),
                 .data = &access[static_cast<std::size_t>(k)],
                 .editor = editor,
                 .toggle = true});
  grid.SetFixedCols(1);
  for (int r = 0; r < rows; ++r)
    if (!al.Columns[static_cast<std::size_t>(r)].Grid.Toggle) grid.SetRowFlag(r, 0);
  RunGrid(grid, colors);
}

}  // namespace kvt::stnprog

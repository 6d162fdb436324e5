/*
 * Edits the extension settings and an extension's personal phonebook as grids over the records in
 * p.T.al. EditAl shows one column per extension and gives each the same cell editor, which runs a
 * one-field form for a setting or opens EditPhonebook on the phonebook row. The form passes its
 * text to CheckSettingCell, which picks the rule by row and exchange version. When the grid is
 * accepted, the direct-call row is also copied into each record's DirectCall, so the two agree.
 */
#include "stnprog/al_edit.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/format.h"
#include "dialogs/dialogs.h"
#include "grid/grid.h"
#include "stnprog/table_grid.h"
#include "text/cp866.h"
#include "textwin/form.h"
#include "textwin/toolkit.h"

namespace kvt::stnprog {

namespace tw = textwin;

namespace {

constexpr int kInnerCols = 78, kInnerRows = 22;
constexpr int kTextWidth = 38, kCellWidth = 2;
// Extension numbers start here: record 0 is extension 20, record 5 is extension 25.
constexpr int kFirstNumber = 20;
constexpr int kOldDirectExitRow = 13;  // only up to version 12.1
constexpr int kBookCols = 32, kBookRows = 15;
constexpr double kLastOld = 12.1, kFirstNew = 12.2;

const char* const kCaption[] = {
    "                                     │ Номера АЛ (внутренние абоненты)      "_cp,
    "Индивидуальные установки и приоритеты├──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──"_cp,
    "",
};

bool Blank(char c) { return c == ' ' || c == '\0'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

int Refuse(const char* why, const common::BoxColors& message) {
  dialogs::AttnBox(why, &message);
  return 1;
}

// Looks at the first character only; an empty text counts as blank.
int CheckFlag(const std::string& text, const common::BoxColors& message) {
  const char c = text.empty() ? '\0' : text[0];
  if (c == '1' || c == '0' || Blank(c)) return 0;
  return Refuse("Разрешен ввод 1,0 или пробела"_cp, message);
}

// The resize makes both positions readable whatever length comes in. From version 12.2 on, "5 "
// and "25" pass while " 5" is refused, since a digit must come first. Before 12.2 an entry is
// blanked and then accepted, so the field can close.
int CheckDirectCall(std::string& text, double verNum, const common::BoxColors& message) {
  text.resize(kCellWidth, ' ');
  const bool blank = Blank(text[0]) && Blank(text[1]);
  if (verNum < kFirstNew) {
    if (blank) return 0;
    dialogs::AttnBox("Ввод в поле разрешен для версии 12.2 и больше"_cp, &message);
    text.assign(kCellWidth, ' ');
    return 0;
  }
  if (blank || (Digit(text[0]) && (Blank(text[1]) || Digit(text[1])))) return 0;
  return Refuse("Неразрешенное значение прямого набора"_cp, message);
}

// Edits a settings cell in place: one field at the cursor with the grid's
// attributes, a digit or a blank a position, the row's check.
void EditSettingCell(const grid::GridTbl& g, char* text, int row, double verNum, const common::BoxColors& message) {
  const bool twoDigits = row == AlTbl::kDirectCallRow;
  int cursorRow = 0, cursorCol = 0;
  tw::GetCursor(cursorRow, cursorCol);
  // Takes one or two characters of the cell and pads with NULs to three, so the form's buffer is
  // terminated even when both positions are filled.
  std::string buffer(text, twoDigits ? kCellWidth : 1);
  buffer.resize(kCellWidth + 1, '\0');
  tw::FormField field;
  // Turns the cursor's screen position into one counted from inside the grid's frame.
  field.row = cursorRow - g.Top() - 1;
  field.col = cursorCol - g.Left() - 1;
  field.buffer = buffer.data();
  field.pattern = twoDigits ? "%%" : "%";
  field.keepText = true;
  field.check = [row, verNum, &message](std::string& t) { return CheckSettingCell(t, row, verNum, message); };
  tw::Form form;
  form.fields.push_back(std::move(field));
  form.normalAttr = g.NormalAttr();
  form.fieldAttr = g.FieldAttr();
  // The cell changes only when the form ends with 0; the terminator is not copied into it.
  if (tw::RunForm(form) == 0) std::memcpy(text, buffer.c_str(), std::strlen(buffer.c_str()));
}

}  // namespace

int CheckSettingCell(std::string& text, int row, double verNum, const common::BoxColors& message) {
  if (row == AlTbl::kPriorityRow) return 0;  // the template admits a digit or a blank
  if (row == AlTbl::kDirectCallRow) return CheckDirectCall(text, verNum, message);
  // Row 13 is an ordinary flag up to 12.1. For later versions, such as 12.2, a blank passes, while
  // anything else is blanked and refused, unlike the direct call, which is blanked and accepted.
  if (row != kOldDirectExitRow || verNum <= kLastOld) return CheckFlag(text, message);
  if (text.empty() || Blank(text[0])) return 0;
  dialogs::AttnBox("Ввод в поле имеет смысл для версии 12.1 и меньше"_cp, &message);
  text[0] = ' ';
  return 1;
}

void EditPhonebook(Stnprog& p, AlTbl::Ext& rec, int n) {
  int top = 0, left = 0, bottom = 0, right = 0;
  tw::GetCursor(top, left);
  dialogs::FitBox(top, left, bottom, right, kBookCols, kBookRows);
  const std::string title = common::Format("[ Записная книжка АЛ%02i ]"_cp, n);
  grid::GridTbl g(2, NumberBook::kEntries, title.c_str(), nullptr, p.Colors.BoxGrey, false, false, top, left, bottom,
                  right, false);
  GridRows labels(NumberBook::kEntries, 3, [](int e) { return common::Format("%03i", e); });
  GridRows numbers(rec.Phonebook.Entry, NumberBook::kEntries, NumberBook::kDigits);
  g.AddCol({0, 3, grid::CELL_TEXT, ";  Код  "_cp, labels.Data()});
  g.AddCol({1, NumberBook::kDigits, grid::CELL_TEXT, ";    Номер телефона   "_cp, numbers.Data(), 0,
            "%%%%%%%%%%%%%%%%"});
  g.SetFixedCols(1);
  RunTableGrid(g, p);
}

void EditAl(Stnprog& p) {
  // The clamp keeps every Rec index below within the table, whatever count the link reports; with
  // 0 only the column of setting texts is left.
  const int extensions = std::clamp<int>(p.Link.Extensions, 0, AlTbl::kRecords);
  int top = -1, left = -1, bottom = 0, right = 0;
  dialogs::PlaceBox(kInnerCols, kInnerRows, top, left, bottom, right);
  grid::GridTbl g(extensions + 1, AlTbl::kSettingRows, "[ Установки АЛ ]"_cp, kCaption, p.Colors.BoxGrey, true, true,
                  top, left, bottom, right, true);

  GridRows texts(AlTbl::kSettingRows, kTextWidth, [](int r) { return std::string(AlTbl::SettingText(r)); });
  g.AddCol({0, kTextWidth, grid::CELL_TEXT, " ", texts.Data()});
  const double verNum = p.VerNum;
  const common::BoxColors& message = p.Colors.BoxBlue;
  // Captures the grid by reference, as the cell's place on screen is worked out from it at the
  // time of editing.
  const grid::CellEditFn editor = [&p, &g, verNum, &message](char* text, int row, int col) {
    if (row != AlTbl::kPhonebookRow) {
      EditSettingCell(g, text, row, verNum, message);
      return;
    }
    // The phonebook is a grid of its own and may move the cursor, so the position is saved and put
    // back for the settings grid.
    int cursorRow = 0, cursorCol = 0;
    tw::GetCursor(cursorRow, cursorCol);
    // Column 0 holds the setting texts, so column 1 is Rec[0] with number 20 and column 6 is
    // Rec[5] with number 25.
    EditPhonebook(p, p.T.al.Rec[col - 1], kFirstNumber - 1 + col);
    tw::SetCursor(cursorRow, cursorCol);
  };
  std::vector<std::string> headers;
  // All headers are built before any column takes a c_str() pointer; growing the vector in between
  // could move the strings and leave such pointers dangling.
  for (int k = 0; k < extensions; ++k) headers.push_back(std::to_string(kFirstNumber + k));
  // Held by pointer so that each GridRows stays at its address while the vector grows.
  std::vector<std::unique_ptr<GridRows>> settings;
  for (int k = 0; k < extensions; ++k) {
    settings.push_back(std::make_unique<GridRows>(p.T.al.Rec[k].Settings, AlTbl::kSettingRows, kCellWidth));
    g.AddCol({1, kCellWidth, grid::CELL_TEXT, headers[static_cast<std::size_t>(k)].c_str(), settings.back()->Data(), 0,
              nullptr, nullptr, editor, 1});
  }
  g.SetFixedCols(1);
  // These three rows hold numbers or open the phonebook and are not 1/0 settings, so their row
  // flag is cleared.
  for (int r : {AlTbl::kPriorityRow, AlTbl::kDirectCallRow, AlTbl::kPhonebookRow}) g.SetRowFlag(r, 0);
  // Leaving without accepting skips the copy below, so DirectCall keeps its earlier value.
  if (!RunTableGrid(g, p)) return;
  for (int k = 0; k < extensions; ++k) {
    AlTbl::Ext& e = p.T.al.Rec[k];
    e.DirectCall = e.Settings[AlTbl::kDirectCallRow].substr(0, kCellWidth);
  }
}

}  // namespace kvt::stnprog

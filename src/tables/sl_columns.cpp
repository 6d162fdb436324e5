/*
 * Sets out the trunk-line table's columns as constant data, so that code walking the list needs no
 * knowledge of single fields. Each entry joins small functions that get and set one TrunkLine
 * field with the places the field takes in the record, the file line and the grid. The flags come
 * from one template, since they differ only in field, bit, texts and version rules. A part left at
 * its default, such as Form None, keeps the column out of that record or file.
 */
#include "tables/sl_columns.h"

#include <iterator>

#include "link/protocol.h"
#include "tables/table_labels.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

namespace rec = link::protocol::trunk;

// Counts the line number, a blank and the eight flag places, columns 0 to 9 of kTrunkFileFiller.
constexpr int kShortLine = 10;  // the line of a version with the three flags only
// Ends with the line type at column 13, hence 13 + 1 characters; the dial buffer starts at 15 and
// may be missing.
constexpr int kLongLine = 14;   // the line of a later version, the dial buffer aside

// A column of flag bit `bit`, at file column 2 + bit.
template <int16_t TrunkLine::*M>
constexpr TrunkColumn Flag(const char* header, int bit, const char* label, bool (Version::*carried)() const,
                           bool (Version::*editable)() const) {
  // The bit number fixes both places: FaxMode, bit 3, is file column 5 and needs 14 characters
  // because it has a version rule; BanOffT27, bit 2, is column 4 and needs only 10.
  return {.Field = {.GetValue = [](const TrunkLine& l) { return l.*M; },
                    .SetValue = [](TrunkLine& l, int16_t v) { l.*M = v; }},
          .Record = {.Form = RecordForm::Bit, .Byte = rec::kFlags, .Place = bit},
          .File = {.Form = FileForm::Flag, .Column = 2 + bit, .MinLine = carried ? kLongLine : kShortLine},
          .Grid = {.Header = header, .Number = true, .Toggle = true, .Check = CellCheck::Flag, .Editable = editable},
          .Carried = carried,
          .Label = label};
}

// The order has to stay that of SlColumn. The assertion below compares only the number of entries,
// so swapped columns would still compile.
const TrunkColumn kColumns[] = {
    {.Field = {.GetText = [](const TrunkLine& l) { return l.CityNumber; },
               .SetText = [](TrunkLine& l, const std::string& t) { l.CityNumber = t; }},
     .Grid = {.Header = "          ", .Width = TrunkLine::kCityChars, .Template = "%%%%%%%%%%"},
     .Label = "Городской номер"_cp,
     .OnlyOnThisPc = true},
    {.Grid = {.Header = "   ", .Width = 3, .Template = "???", .RowLabel = true}, .Label = "L"},
    Flag<&TrunkLine::BanOutAll>(" 11+ ", 0, "ЗАПРЕТ исходящей связи Общий"_cp, nullptr, nullptr),
    Flag<&TrunkLine::BanOut9>(" 12+ ", 1, "ЗАПРЕТ исходящей связи через '9'"_cp, nullptr, nullptr),
    Flag<&TrunkLine::BanOffT27>(" 13+ ", 2, "ЗАПРЕТ Откл. через Т27"_cp, nullptr, nullptr),
    Flag<&TrunkLine::FaxMode>(" 14+  ", 3, "Режим 'Факс'"_cp, &Version::HasLongTrunkRecord,
                              &Version::EditsLongTrunkRecord),
    Flag<&TrunkLine::NoTariffIn>(" 15+  ", 4, "Запрет тарификации вход. разговоров"_cp, &Version::HasLongTrunkRecord,
                                 &Version::EditsTariffFlag),
    {.Field = {.GetText = [](const TrunkLine& l) { return std::string(1, l.ExitDigit); },
               .SetText =
                   [](TrunkLine& l, const std::string& t) {
                     // An empty text has no first character to take, so the digit stays.
                     if (!t.empty()) l.ExitDigit = t[0];
                   }},
     .Record = {.Form = RecordForm::ExitCode, .Byte = rec::kExitDigit},
     .File = {.Form = FileForm::Digit, .Column = 11, .MinLine = kLongLine},
     .Grid = {.Header = " 8_+ ", .Check = CellCheck::Digit, .Editable = &Version::EditsLongTrunkRecord},
     .Carried = &Version::HasLongTrunkRecord,
     .Label = "Выход в межгород для ГАТС"_cp},
    {.Field = {.GetValue = [](const TrunkLine& l) { return l.LineType; },
               .SetValue = [](TrunkLine& l, int16_t v) { l.LineType = v; }},
     .Record = {.Form = RecordForm::LineTypeCode, .Byte = rec::kLineType},
     .File = {.Form = FileForm::LineType, .Column = 13, .MinLine = kLongLine},
     .Grid =
         {.Header = "9_+", .Number = true, .Check = CellCheck::LineType, .Editable = &Version::EditsLongTrunkRecord},
     .Carried = &Version::HasLongTrunkRecord,
     .Label = "Тип СЛ"_cp},
    {.Field = {.GetText = [](const TrunkLine& l) { return l.DialBuffer; },
               .SetText = [](TrunkLine& l, const std::string& t) { l.DialBuffer = t; }},
     .Record = {.Form = RecordForm::PackedDigits, .Byte = rec::kDialBuffer, .Place = rec::kDialDigits},
     .File = {.Form = FileForm::Text, .Column = 15, .Width = TrunkLine::kDialChars},
     .Grid = {.Header = "               ",
              .Width = TrunkLine::kDialChars,
              .Template = "%%%%%%%%",
              .Editable = &Version::EditsLongTrunkRecord},
     .Carried = &Version::HasLongTrunkRecord,
     .Label = "Буфер дополнительного набора"_cp},
};
static_assert(std::size(kColumns) == kSlColumns, "one column for each of the caption's");

}  // namespace

// The span points at the constant array, so pointers to its entries stay good for the whole run.
std::span<const TrunkColumn> TrunkColumns() { return kColumns; }

}  // namespace kvt::stnprog

/*
 * Describes the external-number table as constant data: a code derived from an entry's position,
 * and the stored number with its accessors and layouts.
 */
#include "tables/vn_columns.h"

#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

constexpr int kCodeChars = 3;

// The code column has no Field and no Record form, so only the number has a place in the
// exchange's record. In the file the number starts at 3 + 1 = 4, one character after the code.
const ExternalColumn kColumns[] = {
    {.File = {.Form = ExternalFileForm::Code, .Column = 0, .Width = kCodeChars},
     .Grid = {.BookHeader = " Код "_cp, .AlarmHeader = "   Код   "_cp, .Width = kCodeChars, .Code = true}},
    {.Field = {.Get = [](const ExternalNumber& e) { return e.Number; },
               .Set = [](ExternalNumber& e, const std::string& t) { e.Number = t; }},
     .Record = {.Form = ExternalRecordForm::PackedDigits, .Digits = ExternalNumber::kDigits},
     .File = {.Form = ExternalFileForm::Text, .Column = kCodeChars + 1, .Width = ExternalNumber::kDigits},
     .Grid = {.BookHeader = ";Номер"_cp,
              .AlarmHeader = ";          Номер          "_cp,
              .Width = ExternalNumber::kDigits,
              .Template = "%%%%%%%%%%%%%%%%",
              .Editable = true},
     .Label = ""},
};

}  // namespace

std::span<const ExternalColumn> ExternalColumns() { return kColumns; }

}  // namespace kvt::stnprog

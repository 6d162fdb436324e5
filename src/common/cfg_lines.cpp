/*
 * Describes the settings lines in one constant table whose rows stand in file order, so finding a
 * line's definition is plain indexing. Compile-time checks tie the row order and the default texts
 * to the line numbers and sizes, and a row out of place stops the build instead of giving a line
 * another line's default.
 */
#include "common/cfg_lines.h"

#include <iterator>
#include <string>

namespace kvt::common {

namespace {

using F = CfgForm;

// Columns follow CfgLineDef: line, form, most characters, default text, default value, width,
// decimals. Text rows carry a text and a value of 0, the others a null text and their value; width
// and decimals matter to Real rows only.
constexpr CfgLineDef kDefs[] = {
    {kCfgPortIrq, F::Text, 3, "1  ", 0, 0, 0},
    {kCfgParamFile, F::Text, 40, "BAZA\\KVT_ATS.DAT", 0, 0, 0},
    {kCfgMono, F::YesNo, 1, nullptr, 0, 0, 0},
    {kCfgCallFileType, F::Whole, 1, nullptr, 2, 0, 0},
    {kCfgBillStations, F::Text, 102, "1  A", 0, 0, 0},
    {kCfgOutCityUncounted, F::YesNo, 1, nullptr, 0, 0, 0},
    {kCfgOutNumbersHidden, F::YesNo, 1, nullptr, 0, 0, 0},
    {kCfgIncomingUncounted, F::YesNo, 1, nullptr, 1, 0, 0},
    {kCfgUnaccountedDeleted, F::YesNo, 1, nullptr, 0, 0, 0},
    {kCfgBillHour1, F::Whole, 2, nullptr, 8, 0, 0},
    {kCfgBillHour2, F::Whole, 2, nullptr, 18, 0, 0},
    {kCfgBillHour3, F::Whole, 2, nullptr, 22, 0, 0},
    {kCfgBillHour4, F::Whole, 2, nullptr, 8, 0, 0},
    {kCfgBillHour5, F::Whole, 2, nullptr, 20, 0, 0},
    {kCfgBillValue1, F::Real, 4, nullptr, 3.00, 4, 2},
    {kCfgBillValue2, F::Real, 4, nullptr, 1.00, 4, 2},
    {kCfgBillValue3, F::Real, 4, nullptr, 0.75, 4, 2},
    {kCfgBillValue4, F::Real, 4, nullptr, 1.50, 4, 2},
    {kCfgBillValue5, F::Real, 4, nullptr, 1.00, 4, 2},
    {kCfgBillValue6, F::Real, 4, nullptr, 0.75, 4, 2},
    {kCfgCoefCity, F::Real, 4, nullptr, 1.00, 4, 2},
    {kCfgCoefLongDistance, F::Real, 4, nullptr, 1.00, 4, 2},
    {kCfgCoefInternational, F::Real, 4, nullptr, 1.00, 4, 2},
    {kCfgPrinter, F::Text, 4, "LPT1", 0, 0, 0},
    {kCfgFirmName, F::Text, 40, "                                        ", 0, 0, 0},
    {kCfgTax, F::Real, 4, nullptr, 0.0, 4, 1},
    {kCfgRussianInvoices, F::YesNo, 1, nullptr, 1, 0, 0},
    {kCfgStopOnInputErrors, F::YesNo, 1, nullptr, 1, 0, 0},
    {kCfgExtraCheck, F::YesNo, 1, nullptr, 0, 0, 0},
};

// Row n - 1 is line n, and every default text fits its line's form.
constexpr bool WellFormed() {
  for (int i = 0; i < static_cast<int>(std::size(kDefs)); ++i) {
    const CfgLineDef& d = kDefs[i];
    // A text must be present exactly when the form is Text, so code that has checked the form can
    // use the pointer.
    if (d.Line != i + 1 || (d.Form == CfgForm::Text) != (d.Text != nullptr)) return false;
    // A default may be shorter than its line: "1  A" takes 4 of 102 characters.
    if (d.Text && std::char_traits<char>::length(d.Text) > d.Chars) return false;
  }
  return true;
}
// A new line needs its row, its enum value and this count changed together.
static_assert(std::size(kDefs) == 29 && WellFormed());

}  // namespace

std::span<const CfgLineDef> CfgLineDefs() { return kDefs; }

// The line must be 1 to 29, as the index is not checked; kCfgTax, 26, reads kDefs[25].
const CfgLineDef& CfgLineDefOf(CfgLine line) { return kDefs[line - 1]; }

}  // namespace kvt::common

/*
 * Runs the form that edits the billing settings and checks what is typed into it. RunBillingForm
 * opens the window, prints the labels, ties each field to a line buffer in k.Bufs and hands the
 * form to RunFormAndClose, which also closes the window. The checks are attached to the fields as
 * callbacks: tax and coefficients share CheckReal, which reads through ReadReal, while the station
 * count leads into the station table.
 */
#include "kvtcfg/billing_form.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "common/cfg_lines.h"
#include "common/format_fixed.h"
#include "dialogs/dialogs.h"
#include "kvtcfg/form_window.h"
#include "kvtcfg/station_table.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace kvt::kvtcfg {

namespace {

namespace tw = textwin;

// The cast is needed for CP866 letters: where char is signed they are negative, and isdigit is
// undefined for such values.
bool Digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A value in [0, limit] is accepted; either way the field shows it in fixed width.
int CheckReal(std::string& text, double limit, int decimals, const char* message, const common::ColorSets& colors) {
  const double value = ReadReal(text.c_str());
  const bool inRange = value >= 0 && value <= limit;
  // The width is the length the text has on entry, so that length must be taken before the text is
  // replaced.
  text = common::FormatFixed(value, static_cast<int>(text.size()), decimals);
  if (inRange) return 0;
  dialogs::AttnBox(message, &colors.BoxBlue);
  return 1;
}

}  // namespace

// Copies only the characters of a plain decimal number and converts the copy, so strtod does not
// see the other forms it accepts, such as hex, inf or nan: "0x1F" gives 0 and "12.5%" gives 12.5.
double ReadReal(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  std::string number;
  if (*p == '+' || *p == '-') number += *p++;
  bool digits = false;
  while (Digit(*p)) number += *p++, digits = true;
  if (*p == '.') {
    number += *p++;
    while (Digit(*p)) number += *p++, digits = true;
  }
  // A sign or a point alone is no number: "-" and "." give 0.
  if (!digits) return 0;
  // An exponent counts only when a digit follows: "2e1" is 20, but "2e" and "2e+" are 2. The tests
  // stop at the terminating zero, so looking ahead does not run past the text.
  if ((*p == 'e' || *p == 'E') && (Digit(p[1]) || ((p[1] == '+' || p[1] == '-') && Digit(p[2])))) {
    number += *p++;
    if (*p == '+' || *p == '-') number += *p++;
    while (Digit(*p)) number += *p++;
  }
  const double value = std::strtod(number.c_str(), nullptr);
  // An exponent too large for a double, as in "1e999", makes strtod return infinity, which becomes
  // 0 here.
  return std::isfinite(value) ? value : 0;
}

int CheckStationCount(std::string& text, KvtCfg& k) {
  const long count = common::ReadDecimal(text.c_str());
  // The range must hold before the table runs, because the count sets how many letters are written
  // back. With 99 stations they take positions 3 to 101 and the ending zero takes 102, the
  // buffer's last.
  if (count < 1 || count > FormBuffers::kMaxStations) {
    dialogs::AttnBox(" Количество обслуживаемых станций от 1 до 99 "_cp, &k.Colors.BoxBlue);
    return 1;
  }
  // The result is not looked at: a table left without saving keeps the old letters, and the count
  // is still accepted.
  RunStationTable(static_cast<int>(count), k.Bufs.Buf(common::kCfgBillStations), k.Colors);
  return 0;
}

// The limit fills the four-character field exactly with one decimal, as 9.99 does with two for the
// coefficients.
int CheckTax(std::string& text, const common::ColorSets& colors) {
  return CheckReal(text, 99.9, 1, " Налог от 0 до 99.9% "_cp, colors);
}

int CheckCoefficient(std::string& text, const common::ColorSets& colors) {
  return CheckReal(text, 9.99, 2, " Коэффициент от 0 до 9.99 "_cp, colors);
}

void RunBillingForm(KvtCfg& k) {
  const common::MenuColors& c = k.Colors.MenuMagenta;
  OpenFormWindow({62, 16, "[ Установки тарификации ]"_cp, false}, c);
  tw::Form form = BeginForm(c);
  PrintLabels({{1, 3, "Кол. обслуживаемых станций"_cp},
               {2, 3, "Устройство вывода на печать"_cp},
               {3, 3, "Имя фирмы на счете"_cp},
               {4, 3, "Налог при выписке счета (%)"_cp},
               {5, 3, "Учитывать входящие разговоры   [y/n]"_cp},
               {6, 3, "Учитывать исходящие городские  [y/n]"_cp},
               {7, 3, "Удалять разговоры неучтенных   [y/n]"_cp},
               {8, 3, "Засекречивать исходящие номера [y/n]"_cp},
               {9, 3, "Русский язык для счетов        [y/n]"_cp},
               {10, 3, "Останов при ошибках ввода      [y/n]"_cp}},
              common::Attr(c.Text));
  PrintLabels({{11, 3, "Коэффициенты организации:"_cp}}, common::Attr(c.Window));
  PrintLabels({{12, 6, "Для городских     разговоров"_cp},
               {13, 6, "Для междугородных разговоров"_cp},
               {14, 6, "Для международных разговоров"_cp}},
              common::Attr(c.Text));
  const common::ColorSets& colors = k.Colors;
  const auto none = tw::CaseConv::None;
  auto coefficient = [&colors](std::string& t) { return CheckCoefficient(t, colors); };
  // No check or case conversion is needed, since StoredText takes "y" and "Y" alike. Rows 5 and 6
  // ask the opposite of what their lines hold: a stored "0" is shown as "Y" and goes back as "0".
  auto yesNo = [&k](int row, int line) {
    return tw::FormField{row, 40, k.Bufs.Buf(line), "Y", tw::CaseConv::None, true, {}};
  };
  form.fields = {
      {1, 36, k.Bufs.Buf(common::kCfgBillStations), "%%", none, true,
       [&k](std::string& t) { return CheckStationCount(t, k); }},
      {2, 36, k.Bufs.Buf(common::kCfgPrinter), "AAA%", none, true, {}},
      {3, 22, k.Bufs.Buf(common::kCfgFirmName), std::string(40, '?'), none, true,
       [&colors](std::string& t) { return CheckKeptInFile(t, colors); }},
      {4, 36, k.Bufs.Buf(common::kCfgTax), "????", none, true,
       [&colors](std::string& t) { return CheckTax(t, colors); }},
      yesNo(5, common::kCfgIncomingUncounted),
      yesNo(6, common::kCfgOutCityUncounted),
      yesNo(7, common::kCfgUnaccountedDeleted),
      yesNo(8, common::kCfgOutNumbersHidden),
      yesNo(9, common::kCfgRussianInvoices),
      yesNo(10, common::kCfgStopOnInputErrors),
      {12, 37, k.Bufs.Buf(common::kCfgCoefCity), "????", none, true, coefficient},
      {13, 37, k.Bufs.Buf(common::kCfgCoefLongDistance), "????", none, true, coefficient},
      {14, 37, k.Bufs.Buf(common::kCfgCoefInternational), "????", none, true, coefficient},
  };
  RunFormAndClose(k, form);
}

}  // namespace kvt::kvtcfg

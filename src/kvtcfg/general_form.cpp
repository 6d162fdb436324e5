/*
 * Runs the form for the general settings and checks its port and interrupt fields. RunGeneralForm
 * ties the fields to the line buffers in k.Bufs, and RunFormAndClose runs them and calls the
 * checks attached to them. Port and interrupt are two fields over one buffer, which is put back in
 * shape after the run.
 */
#include "kvtcfg/general_form.h"

#include <cstring>

#include "common/cfg_lines.h"
#include "common/format_fixed.h"
#include "dialogs/dialogs.h"
#include "kvtcfg/form_window.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace kvt::kvtcfg {

namespace {

namespace tw = textwin;

// The interrupt choices and the character each stores; the list has room for
// one entry more than it shows.
constexpr const char* kIrqEntries[] = {"  По умолчанию   "_cp, " Без прерываний  "_cp, "IRQ3 для всех COM"_cp,
                                       "IRQ4 для всех COM"_cp, nullptr};
// Goes by the same index as kIrqEntries, so both must keep one order: picking the third entry,
// index 2, stores '3'.
constexpr char kIrqStored[] = {' ', '0', '3', '4'};
constexpr int kIrqWidth = 17, kIrqRoom = 5;

}  // namespace

int CheckPort(std::string& text, const common::ColorSets& colors) {
  const long port = common::ReadDecimal(text.c_str());
  if (port >= 1 && port <= 4) return 0;
  dialogs::AttnBox(" Номер порта от 1 до 4 "_cp, &colors.BoxBlue);
  return 1;
}

int CheckInterrupt(std::string& text, const common::ColorSets& colors) {
  // The empty test must come first: the first character of an empty string is a zero, and strchr
  // would find that at the end of " 034" and accept it.
  if (text.empty() || !std::strchr(" 034", text[0])) {
    dialogs::AttnBox(" Значение прерывания - 0,3,4 или ничего "_cp, &colors.BoxBlue);
    return 1;
  }
  const int chosen = dialogs::PickNear(kIrqWidth, kIrqRoom, kIrqEntries, colors.MenuGrey);
  // The upper bound matters because the list is opened with room for five entries while only four
  // have a character to store. A negative result leaves the typed character.
  if (chosen >= 0 && chosen < static_cast<int>(sizeof kIrqStored)) text[0] = kIrqStored[chosen];
  return 0;
}

void RunGeneralForm(KvtCfg& k) {
  const common::MenuColors& c = k.Colors.MenuMagenta;
  OpenFormWindow({70, 9, "[ Общие установки ]"_cp, true}, c);
  const auto text = common::Attr(c.Text);
  PrintLabels({{1, 2, "Номер порта"_cp},
               {1, 33, "Прерывание"_cp},
               {2, 2, "Файл параметров станции"_cp},
               {3, 2, "Черно-белый режим [y/n]"_cp},
               {4, 2, "Дополнительная проверка данных о разговорах [y/n]"_cp},
               {5, 2, "Тип файла данных о разговорах (если нет тарификации)"_cp},
               {6, 57, "1 - ATS.DBF"},
               {7, 57, "2 - текст"_cp},
               {8, 57, "3 - экспорт"_cp}},
              text);
  const common::ColorSets& colors = k.Colors;
  // One buffer serves two fields: the port digit at position 0, a blank at 1 and the interrupt
  // character at 2, so "1 3" is port 1 with interrupt 3. StoredText later rebuilds the line from
  // positions 0 and 2.
  char* port = k.Bufs.Buf(common::kCfgPortIrq);
  tw::Form form = BeginForm(c);
  const auto upper = tw::CaseConv::Upper, none = tw::CaseConv::None;
  // The checks hold references to k's colours, which outlive the run. The last three fields have
  // no check, and the file type's template itself lists the digits it takes.
  form.fields = {
      {1, 28, port, "#", none, true, [&colors](std::string& t) { return CheckPort(t, colors); }},
      {1, 44, port + 2, "#", none, true, [&colors](std::string& t) { return CheckInterrupt(t, colors); }},
      {2, 28, k.Bufs.Buf(common::kCfgParamFile), std::string(40, 'P'), upper, true,
       [&colors](std::string& t) { return CheckKeptInFile(t, colors); }},
      {3, 28, k.Bufs.Buf(common::kCfgMono), "Y", upper, true, nullptr},
      {4, 57, k.Bufs.Buf(common::kCfgExtraCheck), "Y", upper, true, nullptr},
      {5, 57, k.Bufs.Buf(common::kCfgCallFileType), "<123>", upper, true, nullptr},
  };
  RunFormAndClose(k, form);
  port[1] = ' ';  // completing the port field leaves its end there
}

}  // namespace kvt::kvtcfg

// The texts the table editors show about their tables: the windows' titles,
// the trunk-line grid's caption and row labels, the direction sub-menu's
// items (which name the direction tables' windows) and the phonebooks' code
// labels. The editors draw them from here, and whatever tells of the tables
// in the editors' words takes them from here too.
#pragma once

#include <string>

#include "text/cp866.h"

namespace kvt::stnprog {

inline constexpr const char* kVrTitle = "[ Временные параметры  ]"_cp;
inline constexpr const char* kPraTitle = "[ Переадресация ]"_cp;
inline constexpr const char* kSlTitle = "[ Параметры СЛ ]"_cp;
inline constexpr const char* kAlTitle = "[ Установки АЛ ]"_cp;
inline constexpr const char* kCommonBookTitle = "[ Общая записная книжка ]"_cp;
inline constexpr const char* kAlarmTitle = "[ Номера охранной сигнализации]"_cp;

// The trunk-line grid's caption over its ten columns (city number, label,
// the five flags, exit digit, line type, dial buffer); the last row's cells
// stand over the columns. The empty text ends the list.
inline constexpr const char* kSlCaption[] = {
    "─────────┬───┬─────────────────┬──────┬──────┬─────┬───┬───────────────"_cp,
    "         │   │      ЗАПРЕТ     │      │Запрет│Выход│   │               "_cp,
    "         │   ├───────────┬─────┤      │тари- │  в  │   │               "_cp,
    "Городской│   │ исходящей │     │Режим │фика- │ меж-│Тип│    Буфер      "_cp,
    "  номер  │ L │   связи   │Откл.│'Факс'│ ции  │город│ СЛ│дополнительного"_cp,
    "         │   ├─────┬─────┤через│      │ вход.│ для │   │    набора     "_cp,
    "         │   │Общий│через│ Т27 │      │разго-│ ГАТС│   │               "_cp,
    "         │   │     │ '9' │     │      │ воров│     │   │               "_cp,
    "         │   ├─────┼─────┼─────┼──────┼──────┼─────┼───┤               "_cp,
    "",
};
// The trunk-line grid's columns in their order under the caption, which
// names them: the order of the trunk-line table's column list.
enum class SlColumn {
  City,
  Label,
  BanOutAll,
  BanOut9,
  BanOffT27,
  FaxMode,
  NoTariffIn,
  ExitDigit,
  LineType,
  DialBuffer
};
inline constexpr int kSlColumns = static_cast<int>(SlColumn::DialBuffer) + 1;
constexpr int Index(SlColumn c) { return static_cast<int>(c); }

inline constexpr const char* kSlRowLabels[] = {"01+", "02+", "03+", "04+", "05+", "06+"};

// The sub-menu " Наведение ": trunk lines 1-6, then the intercom.
inline constexpr const char* kDirectionItems[] = {"  СЛ1  "_cp, "  СЛ2  "_cp, "  СЛ3  "_cp,  "  СЛ4  "_cp,
                                                  "  СЛ5  "_cp, "  СЛ6  "_cp, "Домофона "_cp};

// "[ Наведение СЛ1  ]": a trunk line's item without its two leading blanks,
// the intercom's item (t = 6) as it is.
std::string DirectionTitle(int t, const char* itemText);
// "[ Записная книжка АЛ25 ]" for extension number n.
std::string PhonebookTitle(int n);
// The code label of a personal phonebook's entry e on screen: "000" .. "009".
std::string PhonebookCode(int e);

}  // namespace kvt::stnprog

// The comparison: a difference in every table and column kind told in the
// editors' words, what the exchange keeps the same (sets, numbers up to a
// blank, a blank priority), the columns each software version has, and
// exchanges of different sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "stndiff_rig.h"

namespace kvt::stndiff {
namespace {

using stnprog::Tables;

struct Edit {
  const char* what;
  std::function<void(Tables&)> change;
  const char* line;  // UTF-8
};

TEST(Compare, TellsOneChangeInEachTableAndColumnInTheEditorsWords) {
  const Edit edits[] = {
      {"timer", [](Tables& t) { t.vr.Row[2].Value = 5; }, "Временные параметры: T14 Время состояния 'Занято': 2 -> 5"},
      {"forwarding", [](Tables& t) { t.pra.Row[1].Target = 25; }, "Переадресация: 21: 21 -> 25"},
      {"trunk flag", [](Tables& t) { t.sl.Line[1].BanOut9 = 0; },
       "Параметры СЛ: 02+: ЗАПРЕТ исходящей связи через '9': 1 -> 0"},
      {"trunk fax", [](Tables& t) { t.sl.Line[0].FaxMode = 1; }, "Параметры СЛ: 01+: Режим 'Факс': 0 -> 1"},
      {"trunk charging", [](Tables& t) { t.sl.Line[5].NoTariffIn = 1; },
       "Параметры СЛ: 06+: Запрет тарификации вход. разговоров: 0 -> 1"},
      {"exit digit", [](Tables& t) { t.sl.Line[2].ExitDigit = '0'; },
       "Параметры СЛ: 03+: Выход в межгород для ГАТС: 9 -> 0"},
      {"line type", [](Tables& t) { t.sl.Line[3].LineType = 3; }, "Параметры СЛ: 04+: Тип СЛ: 1 -> 3"},
      {"dial buffer", [](Tables& t) { t.sl.Line[1].DialBuffer = "123     "; },
       "Параметры СЛ: 02+: Буфер дополнительного набора: (нет) -> 123"},
      {"direction row", [](Tables& t) { t.nav.Cell(4, 1, 1) = 40; }, "Наведение СЛ5: 2: 21 -> 21 40"},
      {"intercom row", [](Tables& t) { t.nav.Cell(6, 0, 0) = 0; }, "Наведение Домофона: 1: 20 -> (нет)"},
      {"extension flag", [](Tables& t) { t.al.Rec[5].BanLongDistance = 1; },
       "Установки АЛ: 25: Запрет междугородней связи: 0 -> 1"},
      {"priority", [](Tables& t) { t.al.Rec[0].Priority = 7; }, "Установки АЛ: 20: Приоритет: 0 -> 7"},
      {"direct call", [](Tables& t) { t.al.Rec[31].DirectCall = "47"; },
       "Установки АЛ: 51: Прямой вызов (v12.2 и выше): (нет) -> 47"},
      {"phonebook", [](Tables& t) { t.al.Rec[3].Phonebook.Entry[9] = "5551234         "; },
       "Записная книжка АЛ23: 009: (нет) -> 5551234"},
      {"common phonebook", [](Tables& t) { t.vn.Group[1].Entry[0].Number = "1234567890123456"; },
       "Общая записная книжка: 080: 3216540 -> 1234567890123456"},
      {"alarm number", [](Tables& t) { t.vn.Group[3].Entry[4].Number = "05              "; },
       "Номера охранной сигнализации: 004: (нет) -> 05"},
  };
  for (const Edit& e : edits) {
    Side a, b;
    ReadGolden("12.2", a);
    ReadGolden("12.2", b);
    e.change(*b.T);
    EXPECT_EQ(Between(a, b), std::vector<std::string>{e.line}) << e.what;
  }
}

TEST(Compare, CityNumbersOnlyBetweenFilesThatHaveThem) {
  Side a, b;
  ReadGolden("12.2", a);
  ReadGolden("12.2", b);
  b.T->sl.Line[1].CityNumber = "2345678   ";
  EXPECT_TRUE(Between(a, b).empty());  // neither file has a city-number file beside it
  b.HasCity = true;
  EXPECT_EQ(Between(a, b), std::vector<std::string>{"Параметры СЛ: 02+: Городской номер: (нет) -> 2345678"});
  a.FromExchange = true;  // the exchange knows no city numbers
  EXPECT_TRUE(Lines(Compare(a, b, false)).empty());
}

// What programming would send and a read give back is the same, whatever
// the text held.
TEST(Compare, WhatTheExchangeKeepsTheSameIsNoDifference) {
  const std::function<void(Tables&)> same[] = {
      [](Tables& t) {  // a row is a set: order and repeats do not count
        t.nav.Cell(0, 0, 0) = 25, t.nav.Cell(0, 0, 1) = 20, t.nav.Cell(0, 0, 2) = 25;
      },
      [](Tables& t) { t.vn.Group[1].Entry[0].Number = "3216540 99      "; },      // a number ends at a blank
      [](Tables& t) { t.al.Rec[0].Priority = stnprog::Extension::kNoPriority; },  // a blank priority is 0
      [](Tables& t) { t.al.Rec[0].BanForwarding = 0; },                           // "0" and blank are both unset
  };
  Side a, b;
  ReadGolden("12.2", a);
  a.T->nav.Cell(0, 0, 0) = 20, a.T->nav.Cell(0, 0, 1) = 25;
  a.T->al.Rec[0].Priority = 0;
  int i = 0;
  for (const auto& change : same) {
    ReadGolden("12.2", b);
    b.T->nav.Cell(0, 0, 0) = 20, b.T->nav.Cell(0, 0, 1) = 25;
    change(*b.T);
    EXPECT_TRUE(Between(a, b).empty()) << "case " << i++;
  }
}

// A timer value its slot cannot hold (28 steps of 5 minutes) compares as
// itself, never as what a 16-bit slot would wrap it to; against an exchange
// the file's steps are counted in the exchange's own step lengths.
TEST(Compare, TimerValuesThatDoNotFitCompareAsThemselves) {
  constexpr int kT27 = 14;
  const char* const line = "Временные параметры: T27 Время автоотключения СЛ: ";
  const struct {
    int a, b;
    const char* told;  // "" for no difference
  } cases[] = {{28, 55, "28 -> 55"}, {28, 0, "28 -> 0"}, {0, 28, "0 -> 28"}, {28, 28, ""}};
  for (const auto& c : cases) {
    Side a, b;
    ReadGolden("12.2", a);
    ReadGolden("12.2", b);
    a.T->vr.Row[kT27].Value = static_cast<int16_t>(c.a);
    b.T->vr.Row[kT27].Value = static_cast<int16_t>(c.b);
    const std::vector<std::string> want =
        *c.told ? std::vector<std::string>{line + std::string(c.told)} : std::vector<std::string>{};
    EXPECT_EQ(Between(a, b), want) << c.a << " " << c.b;
  }
  Side exchange, file;
  ReadGolden("12.2", exchange);
  ReadGolden("12.2", file);
  exchange.FromExchange = true;
  exchange.T->vr.Row[kT27].Unit = 240;  // steps of a minute
  exchange.T->vr.Row[kT27].Value = 28;
  file.T->vr.Row[kT27].Value = 28;
  TakeExchangeSteps(file, exchange);
  EXPECT_TRUE(Lines(Compare(exchange, file, false)).empty());
  file.T->vr.Row[kT27].Value = 300;  // 300 minutes do not fit: as itself
  EXPECT_EQ(Lines(Compare(exchange, file, false)), std::vector<std::string>{line + std::string("28 -> 300")});
}

void AtVersion(Side& s, const char* version) {
  s.Env.Version = s.FileHeader.Version = version;
  s.Env.VerNum = stnprog::VersionValue(version);
  s.Env.VerMajor = static_cast<int>(s.Env.VerNum);
}

// Version 10 keeps only the three restrictions of a trunk line; up to 12.1
// an extension has no direct call, and both sides must have a column.
TEST(Compare, ComparesTheColumnsBothVersionsHave) {
  const std::function<void(Tables&)> changes[] = {
      [](Tables& t) { t.sl.Line[0].FaxMode = 1; },          [](Tables& t) { t.sl.Line[0].NoTariffIn = 1; },
      [](Tables& t) { t.sl.Line[0].ExitDigit = '5'; },      [](Tables& t) { t.sl.Line[0].LineType = 2; },
      [](Tables& t) { t.sl.Line[0].DialBuffer = "9    "; }, [](Tables& t) { t.al.Rec[0].DirectCall = "33"; },
      [](Tables& t) { t.sl.Line[0].BanOffT27 = 1; },
  };
  const struct {
    const char* a;
    const char* b;
    int told;  // how many of the changes above are told
  } versions[] = {{"12.2", "12.2", 7}, {"12.1", "12.2", 6}, {"12.2", "12.1", 6}, {"10.2", "12.2", 1}};
  for (const auto& v : versions) {
    int told = 0;
    for (const auto& change : changes) {
      Side a, b;
      ReadGolden("12.2", a);
      ReadGolden("12.2", b);
      AtVersion(a, v.a);
      AtVersion(b, v.b);
      change(*b.T);
      std::vector<std::string> lines = Lines(Compare(a, b, false));
      told += static_cast<int>(lines.size());
    }
    EXPECT_EQ(told, v.told) << v.a << " " << v.b;
  }
}

// A short header has no version: the file is of version 10.x, which the
// header difference shows, and only what version 10 has is compared (no
// exit digit, line type, dial buffer, direct call, settings from 11).
TEST(Compare, AShortHeaderIsVersionTenAndComparesWhatItHas) {
  Side old, current;
  ReadGolden("10.2", old);
  ReadGolden("12.2", current);
  EXPECT_EQ(old.FileHeader.Version, "10.x");
  EXPECT_EQ(Between(old, current), (std::vector<std::string>{"Станция: Число СЛ: 5 -> 6", "Станция: Число АЛ: 16 -> 32",
                                                             "Станция: Версия ПО: 10.x -> 12.2"}));
  current.T->al.Rec[0].BanCallRequest = current.T->al.Rec[0].FaxMode = current.T->al.Rec[0].DirectTrunkExit = 1;
  EXPECT_EQ(Between(old, current).size(), 3u);
  current.T->al.Rec[0].BanSecondCall = 1;
  EXPECT_EQ(Between(old, current).size(), 4u);
}

// Between exchanges of 4 and 6 trunk lines, 20 and 32 extensions, with and
// without an intercom: the headers differ, and the rest is compared where
// both have it.
TEST(Compare, DifferentSizesCompareWhatBothHave) {
  Side small, large;
  ReadGolden("12.1", small);
  ReadGolden("12.2", large);
  const std::vector<std::string> lines = Between(small, large);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
            (std::vector<std::string>{"Станция: Число СЛ: 4 -> 6", "Станция: Число АЛ: 20 -> 32",
                                      "Станция: Домофон: 0 -> 1", "Станция: Версия ПО: 12.1 -> 12.2"}));
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("05+"), std::string::npos) << line;
    EXPECT_EQ(line.find("Наведение СЛ5"), std::string::npos) << line;
    EXPECT_EQ(line.find("Домофона"), std::string::npos) << line;
    EXPECT_EQ(line.find("АЛ40"), std::string::npos) << line;
    EXPECT_EQ(line.find("Установки АЛ: 40"), std::string::npos) << line;
  }
  // 16 extensions against 32: rows of 36-51 are not compared, and a
  // direction cell naming one of them is not kept by the smaller exchange.
  Side sixteen, full;
  ReadGolden("10.2", sixteen);
  ReadGolden("12.2", full);
  full.T->nav.Cell(0, 5, 0) = 45;
  full.T->pra.Row[20].Target = 21;
  sixteen.T->nav.Cell(0, 5, 0) = 45;
  const std::vector<std::string> smaller = Between(sixteen, full);
  for (const std::string& line : smaller) EXPECT_EQ(line.find("Переадресация: 40"), std::string::npos) << line;
  EXPECT_NE(std::find(smaller.begin(), smaller.end(), "Наведение СЛ1: 6: (нет) -> 45"), smaller.end());
}

}  // namespace
}  // namespace kvt::stndiff

// The field checks of both forms, and what the templates let through.
#include <gtest/gtest.h>

#include "common/cfg_lines.h"
#include "kvtcfg/billing_form.h"
#include "kvtcfg/general_form.h"
#include "kvtcfg_rig.h"

namespace kvt::kvtcfg_test {
namespace {

struct CheckCase {
  std::string text;            // the field's text (UTF-8)
  std::vector<uint16_t> keys;  // what the user does in the box or list that opens
  int verdict;                 // 0 accepted
  std::string after;           // the field's text afterwards
  const char* shown;           // what the screen shows meanwhile (a message, a list entry), or null
};

// Runs one check on the headless screen with the case's keys; the screen is
// kept at the first wait so that its message or list can be looked at.
template <typename Check>
void RunCases(const std::vector<CheckCase>& cases, Check check) {
  for (const CheckCase& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    Rig rig;
    rig.Load();
    tw::SetCursor(10, 30);
    rig.screen.PushSnapshot();
    for (uint16_t k : c.keys) rig.screen.PushKey(k);
    std::string text = text::FromUtf8(c.text);
    EXPECT_EQ(check(rig, text), c.verdict);
    EXPECT_EQ(text::ToUtf8(text), c.after);
    if (c.shown) {
      ASSERT_EQ(rig.screen.Snapshots().size(), 1u);
      EXPECT_TRUE(Shows(rig.screen.Snapshots()[0], c.shown)) << c.shown;
    } else {
      EXPECT_EQ(rig.screen.Pending(), c.keys.size() + 1) << "nothing was to be shown";
    }
    EXPECT_EQ(rig.screen.Pending(), 0u + (c.shown ? 0 : c.keys.size() + 1));
    EXPECT_EQ(tw::WindowCount(), 0);
  }
}

const char* kPortMsg = " Номер порта от 1 до 4 ";
const char* kIrqMsg = " Значение прерывания - 0,3,4 или ничего ";
const char* kCountMsg = " Количество обслуживаемых станций от 1 до 99 ";
const char* kTaxMsg = " Налог от 0 до 99.9% ";
const char* kCoefMsg = " Коэффициент от 0 до 9.99 ";

TEST(GeneralChecks, Port) {
  RunCases({{"1", {}, 0, "1", nullptr},
            {"4", {}, 0, "4", nullptr},
            {" ", {key::kEnter}, 1, " ", kPortMsg},
            {"0", {key::kEnter}, 1, "0", kPortMsg},
            {"5", {key::kEnter}, 1, "5", kPortMsg}},
           [](Rig& r, std::string& t) { return kvtcfg::CheckPort(t, r.colors); });
}

TEST(GeneralChecks, InterruptOpensThePickListForTheChoicesItKnows) {
  RunCases({{"1", {key::kEnter}, 1, "1", kIrqMsg},
            {"7", {key::kEnter}, 1, "7", kIrqMsg},
            {"3", {key::kEsc}, 0, "3", "IRQ3 для всех COM"},  // Esc keeps it
            {"3", {key::kEnter}, 0, " ", "  По умолчанию   "},
            {" ", {key::kDown, key::kEnter}, 0, "0", " Без прерываний  "},
            {"0", {key::kDown, key::kDown, key::kEnter}, 0, "3", "IRQ4 для всех COM"},
            {"4", {key::kEnd, key::kEnter}, 0, "4", "IRQ3 для всех COM"}},
           [](Rig& r, std::string& t) { return kvtcfg::CheckInterrupt(t, r.colors); });
}

TEST(BillingChecks, StationCountOutOfRange) {
  RunCases({{"0 ", {key::kEnter}, 1, "0 ", kCountMsg},
            {"  ", {key::kEnter}, 1, "  ", kCountMsg},
            {"100", {key::kEnter}, 1, "100", kCountMsg}},
           [](Rig& r, std::string& t) { return kvtcfg::CheckStationCount(t, r.k); });
}

TEST(BillingChecks, TaxShowsItsValueInFixedWidth) {
  RunCases({{"150 ", {key::kEnter}, 1, "****", kTaxMsg},
            {"****", {}, 0, " 0.0", nullptr},  // what is left after the message reads as 0
            {"12.5", {}, 0, "12.5", nullptr},
            {"99.9", {}, 0, "99.9", nullptr},
            {"7   ", {}, 0, " 7.0", nullptr},
            {" 0  ", {}, 0, " 0.0", nullptr},
            {"-1  ", {key::kEnter}, 1, "-1.0", kTaxMsg},
            {"1e1 ", {}, 0, "10.0", nullptr},
            {"abc ", {}, 0, " 0.0", nullptr}},
           [](Rig& r, std::string& t) { return kvtcfg::CheckTax(t, r.colors); });
}

TEST(BillingChecks, CoefficientShowsTwoDecimals) {
  RunCases({{"1.5 ", {}, 0, "1.50", nullptr},
            {"9.99", {}, 0, "9.99", nullptr},
            {".75 ", {}, 0, "0.75", nullptr},
            {"10  ", {key::kEnter}, 1, "****", kCoefMsg},
            {"-1  ", {key::kEnter}, 1, "****", kCoefMsg},
            {"    ", {}, 0, "0.00", nullptr}},
           [](Rig& r, std::string& t) { return kvtcfg::CheckCoefficient(t, r.colors); });
}

// Characters typed into a field of the general form, and what the field
// keeps when the form is completed with F10.
TEST(GeneralForm, TemplatesLetThroughOnlyTheirCharacters) {
  struct Case {
    int line;  // the field's buffer
    int tabs;  // Tab presses from the first field to reach it
    std::string typed;
    std::string kept;  // the buffer afterwards
    int beeps;
  } cases[] = {
      {common::kCfgCallFileType, 5, "3", "3", 0},
      {common::kCfgCallFileType, 5, "4", "2", 1},
      {common::kCfgCallFileType, 5, "", " ", 0},  // emptied with Delete
      {common::kCfgMono, 3, "y", "Y", 0},
      {common::kCfgMono, 3, "n", "N", 0},
      {common::kCfgMono, 3, "x", "N", 1},
      {common::kCfgExtraCheck, 4, "y", "Y", 0},
      {common::kCfgParamFile, 2, "a.dat", "A.DAT" + std::string(35, ' '), 0},
      {common::kCfgParamFile, 2, "*?;,=+<>|[]\"", "BAZA\\KVT_ATS.DAT" + std::string(24, ' '), 12},
      {common::kCfgParamFile, 2, "baza/x.dat", "BAZA/X.DAT" + std::string(30, ' '), 0},  // as stnprog /o: writes it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Rig rig;
    rig.Load();
    for (int i = 0; i < c.tabs; ++i) {
      rig.screen.PushKey(key::kTab);
      if (i == 1) rig.screen.PushKey(key::kEsc);  // the interrupt list shown on leaving its field
    }
    if (c.typed.empty()) rig.screen.PushKey(key::kDelete);
    rig.screen.PushText(c.typed);
    rig.screen.PushKey(key::kF10);
    kvtcfg::RunGeneralForm(rig.k);
    EXPECT_EQ(rig.screen.Pending(), 0u);
    EXPECT_EQ(rig.Buf(c.line), c.kept);
    EXPECT_EQ(rig.screen.Beeps(), c.beeps);
    EXPECT_TRUE(rig.cfg.Changed);
  }
}

// A parameter-file name the programs wrote with "/" can be left as it is.
TEST(GeneralForm, AParameterFileWithSlashesCanBeLeft) {
  Rig rig;
  Spit(rig.dir / "baza/Tables.cfg", SettingsFile({{2, "baza/x.dat"}}));
  rig.Load();
  rig.screen.PushKeys({key::kTab, key::kTab, key::kEsc, key::kTab, key::kF10});
  kvtcfg::RunGeneralForm(rig.k);
  EXPECT_EQ(rig.screen.Pending(), 0u);
  EXPECT_TRUE(rig.cfg.Changed);
  EXPECT_EQ(rig.Buf(common::kCfgParamFile), "baza/x.dat" + std::string(30, ' '));
}

// A text that would end the settings file's data when read back (one that
// begins with "%") is refused with a message in both forms, the field kept open.
TEST(SettingsForms, TextsThatWouldCutTheFileAreRefused) {
  struct Case {
    const char* What;
    bool Billing;
    std::initializer_list<uint16_t> ToField;
    int Line;
  } cases[] = {
      {"parameter file", false, {key::kTab, key::kTab, key::kEsc}, common::kCfgParamFile},
      {"firm name", true, {key::kTab, key::kCtrlW, key::kTab}, common::kCfgFirmName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Rig rig;
    rig.Load();
    rig.screen.PushKeys(c.ToField);
    rig.screen.PushText("  %P.DAT");
    rig.screen.PushKey(key::kF10);
    rig.screen.PushSnapshot();
    rig.screen.PushKeys({key::kEnter, key::kEsc, key::kRight, key::kEnter});  // the message, then Esc and " Нет "
    if (c.Billing)
      kvtcfg::RunBillingForm(rig.k);
    else
      kvtcfg::RunGeneralForm(rig.k);
    EXPECT_EQ(rig.screen.Pending(), 0u);
    ASSERT_EQ(rig.screen.Snapshots().size(), 1u);
    EXPECT_TRUE(Shows(rig.screen.Snapshots()[0], "Текст, начинающийся с %, оборвал бы файл настроек"));
    EXPECT_FALSE(rig.cfg.Changed);
  }
}

// A port left blank or at 5 keeps the cursor in its field: only a good port,
// or Esc, gets out.
TEST(GeneralForm, ABadPortCannotBeLeft) {
  Rig rig;
  rig.Load();
  rig.screen.PushKeys({key::kDelete, key::kTab, key::kEnter});  // blank: message, stays
  rig.screen.PushKeys({key::kHome});
  rig.screen.PushText("5");
  rig.screen.PushKeys({key::kF10, key::kEnter});  // 5: message, stays
  rig.screen.PushKeys({key::kHome});
  rig.screen.PushText("2");
  rig.screen.PushKeys({key::kTab, key::kF10});  // on to the interrupt and complete from there:
  rig.screen.PushKey(key::kEsc);                // its list shows, Esc keeps the choice
  kvtcfg::RunGeneralForm(rig.k);
  EXPECT_EQ(rig.screen.Pending(), 0u);
  EXPECT_EQ(rig.Buf(common::kCfgPortIrq), "2  ");
  EXPECT_TRUE(rig.cfg.Changed);
}

// The billing form's yes/no fields take small letters; only Y or y counts as yes.
TEST(BillingForm, YesNoFieldsTakeSmallLetters) {
  Rig rig;
  rig.Load();
  rig.screen.PushKeys({key::kTab, key::kCtrlW});              // the count, its table left at once
  for (int i = 0; i < 3; ++i) rig.screen.PushKey(key::kTab);  // printer, firm, tax
  rig.screen.PushText("y");
  rig.screen.PushKey(key::kTab);
  rig.screen.PushText("n");
  rig.screen.PushKey(key::kF10);
  kvtcfg::RunBillingForm(rig.k);
  EXPECT_EQ(rig.Buf(common::kCfgIncomingUncounted), "y");
  EXPECT_EQ(rig.Buf(common::kCfgOutCityUncounted), "n");
  rig.k.Bufs.Store(rig.cfg);
  EXPECT_STREQ(rig.cfg.Line(common::kCfgIncomingUncounted), "0");
  EXPECT_STREQ(rig.cfg.Line(common::kCfgOutCityUncounted), "1");
}

}  // namespace
}  // namespace kvt::kvtcfg_test

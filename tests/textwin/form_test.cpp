/*
 * Covers form entry from the bottom up: templates decide which byte fits a position, the field
 * editor applies keys to one field, and a form moves between fields and writes the caller's
 * buffers. The form tests queue all keys first and then call RunForm, which reads them until the
 * form completes or is left. An exhausted script reads as Esc, so a form that refuses to complete
 * ends with result 1 and does not hang.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "support/screen_text.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace tw = kvt::textwin;
namespace key = kvt::textwin::key;
using kvt::testing::RegionIs;
using kvt::text::FromUtf8;
using kvt::text::ToUtf8;

namespace {

TEST(FieldTemplate, EveryTemplateCharacter) {
  struct Case {
    const char* pattern;
    const char* accepted;  // UTF-8
    const char* refused;
  };
  const Case cases[] = {
      {"#", "0123456789", " aZ-"}, {"%", "059 ", "a-"},
      {"A", "azAZ яЯёЁ", "09-_"},  {"F", "aZ09.\\_-:~ й", "*?;,=+<>|/[]\""},
      {"Y", "YNyn", "xX 1дД"},     {"?", " a9*\"я", ""},
      {"<12x>", "12x", "3X "},
  };
  for (const Case& c : cases) {
    tw::FieldTemplate t;
    ASSERT_TRUE(tw::FieldTemplate::Parse(c.pattern, t)) << c.pattern;
    // Each pattern here describes a single position, so even "<12x>" has length 1. Such a set is
    // matched exactly: x is accepted and X is refused.
    EXPECT_EQ(t.Length(), 1) << c.pattern;
    for (char ch : FromUtf8(c.accepted)) EXPECT_TRUE(t.Accepts(0, static_cast<uint8_t>(ch))) << c.pattern << " " << ch;
    for (char ch : FromUtf8(c.refused)) EXPECT_FALSE(t.Accepts(0, static_cast<uint8_t>(ch))) << c.pattern << " " << ch;
  }
  tw::FieldTemplate t;
  // The five positions are two digits, one of a or b, a digit or blank, and a yes/no letter. "12a
  // y" fits because % takes the blank, while "1 a y" fails because # does not.
  ASSERT_TRUE(tw::FieldTemplate::Parse("##<ab>%Y", t));
  EXPECT_EQ(t.Length(), 5);
  EXPECT_TRUE(t.Matches("12a y"));
  EXPECT_FALSE(t.Matches("12c y"));
  EXPECT_FALSE(t.Matches("1 a y"));
  // Refused are an empty pattern, an unknown template character, an unclosed set, an empty set and
  // a set opened at the very end.
  for (const char* bad : {"", "#X", "<ab", "<>", "#<"}) EXPECT_FALSE(tw::FieldTemplate::Parse(bad, t)) << bad;
}

TEST(FieldEditor, EditingKeys) {
  struct Case {
    const char* name;
    const char* pattern;
    const char* start;
    std::vector<uint16_t> keys;
    const char* text;
    int cursor;
  };
  const uint16_t L = key::kLeft, R = key::kRight, Home = key::kHome, End = key::kEnd, Bs = key::kBackspace,
                 Del = key::kDelete, Ins = key::kInsert;
  const Case cases[] = {
      {"first character replaces the text", "?????", "abc", {'x'}, "x    ", 1},
      {"after a move characters overwrite", "?????", "abc", {R, 'x'}, "axc  ", 2},
      {"insert mode", "?????", "abc", {R, Ins, 'x', 'y'}, "axybc", 3},
      {"insert refused when the field is full", "???", "abc", {R, Ins, 'x'}, "abc", 1},
      {"End goes after the text", "?????", "ab", {End, 'z'}, "abz  ", 3},
      {"End on a full field stays on the last", "???", "abc", {End, 'z'}, "abz", 2},
      {"Home", "?????", "abc", {End, Home, 'q'}, "qbc  ", 1},
      {"Backspace deletes left", "?????", "abcd", {End, Bs, Bs}, "ab   ", 2},
      {"Delete deletes here", "?????", "abcd", {R, Del}, "acd  ", 1},
      {"typing stops on the last position", "??", "", {'a', 'b', 'c'}, "ac", 1},
      {"template refuses", "##", "12", {'a', R, 'x'}, "12", 1},
      {"Left at the start refused", "##", "12", {L, '3'}, "3 ", 1},
  };
  for (const Case& c : cases) {
    tw::FieldTemplate t;
    ASSERT_TRUE(tw::FieldTemplate::Parse(c.pattern, t));
    tw::FieldEditor e(t, c.start, tw::CaseConv::None);
    // The first accepted character replaces the whole text unless a cursor move came before it. A
    // refused key does not end that state: after the refused Left, '3' still turns "12" into "3 ".
    // On the last position the cursor stays put, so a, b, c in a field of two gives "ac".
    for (uint16_t k : c.keys) e.Key(k);
    EXPECT_EQ(e.Text(), c.text) << c.name;
    EXPECT_EQ(e.Cursor(), c.cursor) << c.name;
  }
  tw::FieldTemplate t;
  tw::FieldTemplate::Parse("???", t);
  tw::FieldEditor e(t, "", tw::CaseConv::Upper);
  EXPECT_EQ(e.Key('a'), tw::FieldEditor::Outcome::Done);
  e.Key(tw::KeyForChar(0xEF));  // я
  EXPECT_EQ(ToUtf8(e.Text()), "AЯ ");
  // Enter belongs to the form, so the editor hands it back as NotMine. That differs from Refused,
  // which means an editing key that had no effect where the cursor stood.
  EXPECT_EQ(e.Key(key::kEnter), tw::FieldEditor::Outcome::NotMine);
  EXPECT_EQ(e.Key(key::kHome), tw::FieldEditor::Outcome::Done);
  EXPECT_EQ(e.Key(key::kLeft), tw::FieldEditor::Outcome::Refused);
}

// A form of two fields in a window, over buffers the test owns.
class FormTest : public ::testing::Test {
 protected:
  // The window's corners are (4,4) and (10,40), so its inside starts at (5,5). Field positions
  // count from there: the first field shows at screen row 6, column 7, the second at row 8, column
  // 7.
  void SetUp() override {
    h = &tw::UseHeadless(25, 80);
    ASSERT_NE(tw::OpenWindow(4, 4, 10, 40, tw::kBorderSingle, 0x1F, 0x1F), 0);
    std::strcpy(name, "abc");
    std::strcpy(num, "12");
    form.normalAttr = 0x1F;
    form.fieldAttr = 0x4E;
    form.fields = {{1, 2, name, "??????", tw::CaseConv::None, true, nullptr},
                   {3, 2, num, "%%%", tw::CaseConv::None, true, nullptr}};
  }
  void TearDown() override { tw::EndScreen(); }
  tw::HeadlessScreen* h = nullptr;
  // The form writes through these pointers, so each buffer must hold the field's full padded
  // length and the closing zero: seven bytes for name, four for num.
  char name[16];
  char num[16];
  tw::Form form;
};

TEST_F(FormTest, CompletionAndEsc) {
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    int result;
    const char* name_;
    const char* num_;
  };
  const Case cases[] = {
      {"Enter, Enter completes", {key::kEnter, key::kEnter}, 0, "abc   ", "12 "},
      {"typing then completing", {'x', key::kEnter, '3', '4', '5', key::kEnter}, 0, "x     ", "345"},
      {"Ctrl+Enter completes from the first field", {key::kEnd, 'd', key::kCtrlEnter}, 0, "abcd  ", "12 "},
      {"Tab from the last wraps to the first", {key::kTab, key::kTab, 'z', key::kCtrlEnter}, 0, "z     ", "12 "},
      {"Esc leaves the buffers as they were", {'x', key::kEnter, '9', key::kEsc}, 1, "abc", "12"},
  };
  // The buffers are set again for each case because a completed form leaves its padded text in
  // them.
  for (const Case& c : cases) {
    std::strcpy(name, "abc");
    std::strcpy(num, "12");
    for (uint16_t k : c.keys) h->PushKey(k);
    // Result 0 means completed and 1 means left with Esc. Typed text reaches the buffers only on
    // completion, so after Esc even the first field, already left with Enter, keeps "abc". Coming
    // back to a field with Tab makes the next character replace its text again.
    EXPECT_EQ(tw::RunForm(form), c.result) << c.name;
    EXPECT_STREQ(name, c.name_) << c.name;
    EXPECT_STREQ(num, c.num_) << c.name;
    EXPECT_EQ(h->Pending(), 0u) << c.name;
  }
  // Holds because the last case in the table ends with Esc.
  EXPECT_EQ(tw::ErrorCode(), tw::err::kEsc);
}

TEST_F(FormTest, WithoutKeepTextTheFieldStartsBlankAndTheTextIsTrimmed) {
  // This flag governs both ends: the old "abc" is not shown at the start, and the result is stored
  // as "hi" without padding to six.
  form.fields[0].keepText = false;
  h->PushSnapshot();
  h->PushKeys({'h', 'i', key::kCtrlEnter});
  EXPECT_EQ(tw::RunForm(form), 0);
  EXPECT_STREQ(name, "hi");
  EXPECT_EQ(h->Snapshots()[0].Text(6, 7, 6), "      ");
}

TEST_F(FormTest, FieldsShowInTheirAttributesAndTheCursorFollows) {
  // Each snapshot is queued before the key that follows it, so the first shows the form as it
  // opens and the second shows it after Enter.
  h->PushSnapshot();
  h->PushKey(key::kEnter);
  h->PushSnapshot();
  h->PushKey(key::kEsc);
  tw::RunForm(form);
  const kvt::testing::AttrLegend legend = {{'.', 0x1F}, {'F', 0x4E}};
  const auto& s = h->Snapshots();
  // Only the field being edited has the field attribute, over its template length: six cells for
  // the first field, three for the second.
  EXPECT_TRUE(RegionIs(s[0], 6, 7, {"abc   ", "      ", "12    "}, {"FFFFFF", "......", "......"}, legend));
  EXPECT_TRUE(RegionIs(s[1], 6, 7, {}, {"......", "......", "FFF..."}, legend));
  EXPECT_EQ(s[1].CursorRow(), 8);
  EXPECT_EQ(s[1].CursorCol(), 7);
  EXPECT_TRUE(s[1].CursorVisible());
  EXPECT_TRUE(RegionIs(tw::CurrentScreen(), 6, 7, {}, {"......", "......", "......"}, legend)) << "after the form";
}

TEST_F(FormTest, TemplateTestOnLeavingAFieldUnlessBlank) {
  // "12 " does not fill "###": the cursor stays, with a beep.
  form.fields[1].pattern = "###";
  // The second Enter is refused on "12 ". End then puts the cursor after the 2, the typed 3 makes
  // "123", and the last Enter passes the test and completes.
  h->PushKeys({key::kEnter, key::kEnter, key::kEnd, '3', key::kEnter});
  EXPECT_EQ(tw::RunForm(form), 0);
  EXPECT_STREQ(num, "123");
  EXPECT_EQ(h->Beeps(), 1);
  // An all-blank field is not tested.
  std::strcpy(num, "");
  h->PushKeys({key::kEnter, key::kEnter});
  EXPECT_EQ(tw::RunForm(form), 0);
  // The field keeps its text, so blanks are stored at full length.
  EXPECT_STREQ(num, "   ");
}

TEST_F(FormTest, CheckRoutinesRefuseAcceptAndChange) {
  std::vector<std::string> seen;
  // The check receives the text padded to the field length. A nonzero return keeps the cursor in
  // the field, and changes made to the string on acceptance become the field's text.
  form.fields[0].check = [&](std::string& text) {
    seen.push_back(text);
    if (text.rfind("bad", 0) == 0) return 1;
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return 0;
  };
  std::strcpy(name, "bad");
  // Leaving "bad" is refused; "ok" is accepted and upper-cased; Esc runs no check.
  h->PushKeys({key::kEnter, 'o', 'k', key::kEnter, key::kEnter});
  EXPECT_EQ(tw::RunForm(form), 0);
  EXPECT_STREQ(name, "OK    ");
  EXPECT_EQ(seen, (std::vector<std::string>{"bad   ", "ok    "}));
  // Completion and moving away are refused alike while the check refuses.
  seen.clear();
  std::strcpy(name, "bad");
  h->PushKeys({key::kCtrlEnter, key::kDown, key::kCtrlEnter});
  // The buffer still holds "bad" without padding because the form ended as Esc.
  EXPECT_EQ(tw::RunForm(form), 1) << "refused three times, then the script ran out";
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_STREQ(name, "bad");
  // Completion from the second field does not run the first field's check again.
  seen.clear();
  std::strcpy(name, "fine");
  h->PushKeys({key::kEnter, key::kCtrlEnter});
  EXPECT_EQ(tw::RunForm(form), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"fine  "}));
  // A check is also run for an all-blank field (only the template test is skipped).
  seen.clear();
  form.fields[0].keepText = false;
  h->PushKeys({key::kCtrlEnter});
  EXPECT_EQ(tw::RunForm(form), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"      "}));
}

TEST_F(FormTest, KeyHookSeesEveryKeyAndMayComplete) {
  std::vector<std::pair<uint16_t, int>> seen;
  // The first member of the result is the key to go on with, 0 meaning none, and the second
  // completes the form at once. The hook runs before the editor, so a changed key is what gets
  // typed.
  form.hook = [&](const tw::FormKey& k) -> tw::FormHookResult {
    seen.emplace_back(k.key, k.field);
    if (k.key == key::kF10) return {0, true};  // F10 saves
    if (k.key == 'x') return {0, false};       // x is swallowed
    if (k.key == 'u') return {'U', false};     // u becomes U
    return {k.key, false};
  };
  h->PushKeys({'x', 'u', key::kEnter, key::kF10});
  EXPECT_EQ(tw::RunForm(form), 0);
  EXPECT_STREQ(name, "U     ");
  // F10 is reported with field 1 because Enter had already moved on.
  EXPECT_EQ(seen, (std::vector<std::pair<uint16_t, int>>{{'x', 0}, {'u', 0}, {key::kEnter, 0}, {key::kF10, 1}}));
}

TEST_F(FormTest, UpperCaseConversion) {
  form.fields[0].conv = tw::CaseConv::Upper;
  // The script takes CP866 bytes, so the text is converted on the way in and back again for the
  // comparison.
  h->PushText(FromUtf8("ая z"));
  h->PushKey(key::kCtrlEnter);
  EXPECT_EQ(tw::RunForm(form), 0);
  EXPECT_EQ(ToUtf8(name), "АЯ Z  ");
}

TEST_F(FormTest, MouseClickMovesToAField) {
  tw::SetMouseLevel(tw::kMousePointer);
  // The field starts at column 7, so the click lands on the 2. Like a cursor move, it makes the 7
  // overwrite one character, giving "17 " and not "7  ".
  h->PushClick(8, 8);  // second field, second position
  h->PushKeys({'7', key::kEnter});
  EXPECT_EQ(tw::RunForm(form), 0);
  EXPECT_STREQ(num, "17 ");
  // With the keys level the right button is Esc.
  tw::SetMouseLevel(tw::kMouseKeys | tw::kMousePointer);
  // The click is outside the window, so it can act only as a key.
  h->PushClick(1, 1, tw::kMouseRight);
  EXPECT_EQ(tw::RunForm(form), 1);
}

TEST_F(FormTest, BadDefinitions) {
  struct Case {
    const char* name;
    std::function<void(tw::Form&)> change;
    int code;
  };
  // The inside of the window is 35 columns wide, 0 to 34. Six positions from column 30 would reach
  // 35, which is the border.
  const Case cases[] = {
      {"no fields", [](tw::Form& f) { f.fields.clear(); }, tw::err::kNoFields},
      {"bad template", [](tw::Form& f) { f.fields[1].pattern = "#x"; }, tw::err::kFormat},
      {"no buffer", [](tw::Form& f) { f.fields[1].buffer = nullptr; }, tw::err::kFormat},
      {"past the right edge", [](tw::Form& f) { f.fields[0].col = 30; }, tw::err::kCoords},
  };
  for (const Case& c : cases) {
    // Working on a copy keeps each case to one wrong setting; the buffers are still shared with
    // the fixture.
    tw::Form f = form;
    c.change(f);
    // A bad definition gives -1, distinct from the 1 of Esc, and the error code tells the reason.
    EXPECT_EQ(tw::RunForm(f), -1) << c.name;
    EXPECT_EQ(tw::ErrorCode(), c.code) << c.name;
  }
}

}  // namespace

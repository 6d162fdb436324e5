// dialog_try MODE ARGS...: shows one screen of the text-window toolkit or one
// standard dialog on the terminal and prints its result on standard output.
// Texts on the command line are UTF-8.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/colors.h"
#include "common/err_report.h"
#include "dialogs/dialogs.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace tw = kvt::textwin;
using kvt::text::FromUtf8;

namespace {

int Usage() {
  std::puts("dialog_try [--set NAME] [--mono] MODE ARGS...");
  std::puts("  NAME: one of the ten colour sets (BoxBlue, MenuBlue, ...); --mono: black-and-white values");
  std::puts("dialog_try mainbox CAPTION CORNER   main frame; waits for a key");
  std::puts("dialog_try attn TEXT                message box (--set for its colours, else none)");
  std::puts("dialog_try askstr PROMPT LEN [TEXT] one-line input");
  std::puts("dialog_try choice QUESTION BUTTON...");
  std::puts("dialog_try filnam PROMPT MODE EXT [TEXT]   file-name prompt, MODE R, W or other");
  std::puts("dialog_try port                     port-number prompt");
  std::puts("dialog_try near WIDTH ITEM...       pick list under the cursor (placed at row 5, column 10)");
  std::puts("dialog_try error TEXT      error box");
  std::puts("dialog_try keys            shows the code of every key until Esc is pressed twice");
  std::puts("dialog_try menu            a vertical menu (the second item cannot be chosen)");
  std::puts("dialog_try form            a form: a name (upper case) and a number 0..255");
  std::puts("dialog_try pick ITEM...    a pick list");
  return 2;
}

// Menu colours: frame, inside, text, quick key, unselectable, bar.
constexpr uint8_t kMenuBorder = 0x3F, kMenuWindow = 0x31;
// The high digit is the background and the low one the text colour: 0x31 is blue on cyan, 0x1F
// white on blue.
constexpr tw::MenuAttrs kMenuAttrs{0x31, 0x39, 0x37, 0x1F};

int MenuMode() {
  if (!tw::OpenWindow(3, 20, 9, 45, tw::kBorderSingle, kMenuBorder, kMenuWindow)) return 1;
  tw::SetTitle(" Меню "_cp, tw::kTitleCentre, kMenuBorder);
  tw::Menu menu;
  const char* texts[] = {" Таблицы ", " Настройки ", " Станция ", " Выход "};
  for (int i = 0; i < 4; ++i) {
    tw::MenuItem it;
    it.row = i + 1;
    it.col = 2;
    it.text = FromUtf8(texts[i]);
    // Takes character 1, as each text starts with a blank. The cast keeps CP866 letters above 127
    // positive where char is signed.
    it.quick = static_cast<uint8_t>(it.text[1]);
    it.tag = 10 + i;
    it.flags = i == 1 ? tw::kItemNoSelect : 0;
    menu.items.push_back(it);
  }
  menu.attrs = kMenuAttrs;
  menu.firstTag = 10;
  int tag = tw::RunMenu(menu);
  // Read before EndScreen, as a later toolkit call can change the code.
  int error = tw::ErrorCode();
  tw::EndScreen();
  std::printf("result: tag %d error %d\n", tag, error);
  return 0;
}

// The form edits name and number in place, so both buffers have to live until the result is
// printed. Each is longer than its mask: 10 characters in 16 bytes, 3 in 8.
int FormMode() {
  if (!tw::OpenWindow(5, 10, 10, 50, tw::kBorderDouble, 0x1F, 0x1F)) return 1;
  tw::PrintAt(1, 2, "Имя:"_cp, 0x1F);
  tw::PrintAt(2, 2, "Число:"_cp, 0x1F);
  char name[16] = "demo";
  char number[8] = "7";
  tw::Form form;
  form.normalAttr = 0x1F;
  form.fieldAttr = 0x1C;
  form.fields.push_back({1, 10, name, "AAAAAAAAAA", tw::CaseConv::Upper, true, nullptr});
  // Returns 0 to accept the text and 1 to refuse it, which keeps the user in the field; 300 is
  // over 255, so it brings up the error box first.
  form.fields.push_back({2, 10, number, "%%%", tw::CaseConv::None, true, [](std::string& text) {
                           if (std::atoi(text.c_str()) <= 255) return 0;
                           tw::ErrorBox("Число больше 255"_cp);
                           return 1;
                         }});
  int r = tw::RunForm(form);
  tw::EndScreen();
  std::printf("result: %d name=[%s] number=[%s]\n", r, kvt::text::ToUtf8(name).c_str(), number);
  return 0;
}

int PickMode(const std::vector<std::string>& args) {
  std::vector<std::string> items;
  std::size_t width = 0;
  for (const std::string& a : args) {
    items.push_back(FromUtf8(a));
    width = std::max(width, items.back().size());
  }
  // The widest item gets a blank and a border on each side, and at most 10 rows are shown: three
  // items of 4 characters give rows 4 to 8 and columns 30 to 37.
  tw::PickList list{4,
                    30,
                    4 + static_cast<int>(std::min<std::size_t>(items.size(), 10)) + 1,
                    30 + static_cast<int>(width) + 3,
                    tw::kBorderSingle,
                    0x70,
                    0x70,
                    0x0F,
                    0};
  int r = tw::RunPickList(list, items);
  tw::EndScreen();
  std::printf("result: %d\n", r);
  return 0;
}

int ErrorMode(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  std::string text = FromUtf8(args[0]);
  // The box is placed from the cursor; for this position the terminal test expects it on rows 7 to
  // 9.
  tw::SetCursor(5, 10);
  tw::ErrorBox(text.c_str());
  tw::EndScreen();
  std::puts("result: closed");
  return 0;
}

// Prints each key before looking for the end, so the closing Esc is shown too. Only two Esc in a
// row end the loop; another key between them starts the count again.
int KeysMode() {
  if (!tw::OpenWindow(5, 10, 9, 50, tw::kBorderDouble, 0x1F, 0x1E)) return 1;
  tw::SetTitle(" Keys ", tw::kTitleCentre, 0x1F);
  // At this level mouse buttons come through GetKey like keys, the left one as Enter and the right
  // one as Esc.
  tw::SetMouseLevel(tw::kMouseKeys | tw::kMousePointer);
  uint16_t last = 0;
  for (;;) {
    uint16_t k = tw::GetKey();
    char line[40];
    std::snprintf(line, sizeof line, "key %04X   ", k);
    tw::PrintAt(1, 2, line, 0x1E);
    if (k == tw::key::kEsc && last == tw::key::kEsc) break;
    last = k;
  }
  tw::EndScreen();
  std::puts("result: done");
  return 0;
}

// main applies --mono to it before a mode runs; the lookups below return pointers into it, so they
// give the changed colours.
kvt::common::ColorSets g_sets;
std::string g_setName;

// Finds a box colour set by its exact name; the result is null for an unknown name, a menu set's
// name included.
const kvt::common::BoxColors* BoxSet(const std::string& name) {
  struct Named {
    const char* name;
    const kvt::common::BoxColors* set;
  };
  const Named sets[] = {{"BoxGrey", &g_sets.BoxGrey},
                        {"BoxPlain", &g_sets.BoxPlain},
                        {"BoxBlue", &g_sets.BoxBlue},
                        {"BoxGreyWhite", &g_sets.BoxGreyWhite},
                        {"BoxBlueRed", &g_sets.BoxBlueRed}};
  for (const Named& n : sets)
    if (name == n.name) return n.set;
  return nullptr;
}

const kvt::common::MenuColors* MenuSet(const std::string& name) {
  struct Named {
    const char* name;
    const kvt::common::MenuColors* set;
  };
  const Named sets[] = {{"MenuRed", &g_sets.MenuRed},
                        {"MenuBlue", &g_sets.MenuBlue},
                        {"MenuGrey", &g_sets.MenuGrey},
                        {"MenuCyan", &g_sets.MenuCyan},
                        {"MenuMagenta", &g_sets.MenuMagenta}};
  for (const Named& n : sets)
    if (name == n.name) return n.set;
  return nullptr;
}

// A --set name that is no box set gives the fallback. The fallback itself has to be a name BoxSet
// knows, as its result is dereferenced directly.
const kvt::common::BoxColors& Box(const char* fallback) {
  const kvt::common::BoxColors* b = BoxSet(g_setName);
  return b ? *b : *BoxSet(fallback);
}

const kvt::common::MenuColors& Menu(const char* fallback) {
  const kvt::common::MenuColors* m = MenuSet(g_setName);
  return m ? *m : *MenuSet(fallback);
}

// Ends the screen and prints the result line.
int Result(const std::string& line) {
  // The screen has to end first, so that the line goes to the ordinary terminal.
  tw::EndScreen();
  std::printf("result: %s\n", line.c_str());
  return 0;
}

std::string Quoted(const char* cp866) { return "[" + kvt::text::ToUtf8(cp866) + "]"; }

// Runs the dialog named by mode and returns the exit code, or -1 when no mode fits, which tells
// main to print the usage.
int DialogMode(const std::string& mode, const std::vector<std::string>& args) {
  namespace dlg = kvt::dialogs;
  kvt::common::ErrReport err;
  // Returns a new string by value, so a c_str() taken from it lasts only to the end of the full
  // expression, such as one dialog call.
  auto arg = [&](std::size_t i, const char* dflt = "") { return FromUtf8(i < args.size() ? args[i] : dflt); };
  if (mode == "mainbox") {
    int r = dlg::MainBox(arg(0).c_str(), arg(1).c_str(), Box("BoxBlue"), err);
    tw::WaitKey();
    return Result(std::to_string(r));
  }
  if (mode == "attn") {
    tw::SetCursor(5, 10);
    // When no set fits, BoxSet's null is passed on, unlike with Box, which would fall back.
    return Result(std::to_string(dlg::AttnBox(arg(0).c_str(), BoxSet(g_setName))));
  }
  if (mode == "askstr") {
    int len = std::atoi(arg(1, "20").c_str());
    const std::string offered = arg(2);
    // Room for len characters and the end zero, plus the offered text, which may be longer than
    // len: 5 and an offer of 8 give 14 bytes. A negative len counts as 0 here.
    std::vector<char> buf(static_cast<std::size_t>(std::max(len, 0)) + 1 + offered.size(), '\0');
    std::copy(offered.begin(), offered.end(), buf.begin());
    int r = dlg::AskStr(arg(0).c_str(), buf.data(), len, Box("BoxGreyWhite"));
    return Result(std::to_string(r) + " " + Quoted(buf.data()));
  }
  if (mode == "choice") {
    std::vector<std::string> texts;
    for (std::size_t i = 1; i < args.size(); ++i) texts.push_back(arg(i));
    // The pointers are taken only once texts is full, since growing it can move the strings.
    std::vector<const char*> buttons;
    for (const std::string& t : texts) buttons.push_back(t.c_str());
    std::string question = arg(0);
    int r = dlg::AskChoice(question.c_str(), buttons.data(), static_cast<int>(buttons.size()), Menu("MenuBlue"));
    return Result(std::to_string(r));
  }
  if (mode == "filnam") {
    char name[81] = "";
    // Cuts the offered name to the 80 characters that fit before the end zero.
    std::snprintf(name, sizeof name, "%s", arg(3).c_str());
    std::string m = arg(1, "R");
    int r = dlg::AskFilNam(arg(0).c_str(), name, 40, g_sets.BoxGreyWhite, g_sets.MenuBlue, arg(2).c_str(), err,
                           m.empty() ? 'R' : m[0]);
    return Result(std::to_string(r) + " " + Quoted(name));
  }
  if (mode == "port") return Result(std::to_string(dlg::AskPort(Box("BoxGreyWhite"))));
  if (mode == "near") {
    std::vector<std::string> texts;
    for (std::size_t i = 1; i < args.size(); ++i) texts.push_back(arg(i));
    std::vector<const char*> items;
    for (const std::string& t : texts) items.push_back(t.c_str());
    tw::SetCursor(5, 10);
    int r =
        dlg::PickNear(std::atoi(arg(0, "10").c_str()), static_cast<int>(items.size()), items.data(), Menu("MenuGrey"));
    return Result(std::to_string(r));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  for (std::size_t i = 0; i < words.size();) {
    if (words[i] == "--set" && i + 1 < words.size()) {
      g_setName = words[i + 1];
      // i stays, as the next word has moved into its place. A --set with no word after it is left
      // as an ordinary word.
      words.erase(words.begin() + static_cast<long>(i), words.begin() + static_cast<long>(i) + 2);
    } else if (words[i] == "--mono") {
      g_sets.SetMono();
      words.erase(words.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  // Checked before StartScreen, so the usage can be read without a terminal.
  if (words.empty()) return Usage();
  std::string mode = words[0];
  std::vector<std::string> args(words.begin() + 1, words.end());
  if (!tw::StartScreen()) {
    std::puts("no terminal");
    return 1;
  }
  if (mode == "error") return ErrorMode(args);
  if (mode == "keys") return KeysMode();
  if (mode == "menu") return MenuMode();
  if (mode == "form") return FormMode();
  if (mode == "pick") return PickMode(args);
  if (int r = DialogMode(mode, args); r >= 0) return r;
  // Reached when no mode fits; the screen ends first so that the usage goes to the ordinary
  // terminal.
  tw::EndScreen();
  return Usage();
}

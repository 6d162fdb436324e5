// dialog_try MODE ARGS...: shows one screen of the text-window toolkit or one
// standard dialog on the terminal and prints its result on standard output.
// Texts on the command line are UTF-8.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace tw = kvt::textwin;
using kvt::text::FromUtf8;

namespace {

int Usage() {
  std::puts("dialog_try error TEXT      error box");
  std::puts("dialog_try keys            shows the code of every key until Esc is pressed twice");
  std::puts("dialog_try menu            a vertical menu (the second item cannot be chosen)");
  std::puts("dialog_try form            a form: a name (upper case) and a number 0..255");
  std::puts("dialog_try pick ITEM...    a pick list");
  return 2;
}

// Menu colours: frame, inside, text, quick key, unselectable, bar.
constexpr uint8_t kMenuBorder = 0x3F, kMenuWindow = 0x31;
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
    it.quick = static_cast<uint8_t>(it.text[1]);
    it.tag = 10 + i;
    it.flags = i == 1 ? tw::kItemNoSelect : 0;
    menu.items.push_back(it);
  }
  menu.attrs = kMenuAttrs;
  menu.firstTag = 10;
  int tag = tw::RunMenu(menu);
  int error = tw::ErrorCode();
  tw::EndScreen();
  std::printf("result: tag %d error %d\n", tag, error);
  return 0;
}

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
  tw::SetCursor(5, 10);
  tw::ErrorBox(text.c_str());
  tw::EndScreen();
  std::puts("result: closed");
  return 0;
}

int KeysMode() {
  if (!tw::OpenWindow(5, 10, 9, 50, tw::kBorderDouble, 0x1F, 0x1E)) return 1;
  tw::SetTitle(" Keys ", tw::kTitleCentre, 0x1F);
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string mode = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (!tw::StartScreen()) {
    std::puts("no terminal");
    return 1;
  }
  if (mode == "error") return ErrorMode(args);
  if (mode == "keys") return KeysMode();
  if (mode == "menu") return MenuMode();
  if (mode == "form") return FormMode();
  if (mode == "pick") return PickMode(args);
  tw::EndScreen();
  return Usage();
}

// dialog_try MODE ARGS...: shows one screen of the text-window toolkit or one
// standard dialog on the terminal and prints its result on standard output.
// Texts on the command line are UTF-8.
#include <cstdio>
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
  return 2;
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
  tw::EndScreen();
  return Usage();
}

// screen_bench: runs a menu, a form and a pick list of the text-window toolkit
// on a real pseudo-terminal, types a fixed script of keys into each, and prints
// how many times the screen was presented and how many bytes reached the
// terminal. Each key is typed only once the screen has gone quiet, as a user
// would, so the figures do not depend on the machine's speed.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

constexpr int kQuietMs = 120;     // no output for this long: the screen waits for a key
constexpr int kStartupMs = 5000;  // the longest wait for the first output

constexpr const char* kDown = "\033[B";
constexpr const char* kUp = "\033[A";
constexpr const char* kEnter = "\r";
constexpr const char* kTab = "\t";

struct Scenario {
  const char* name;
  void (*run)();
  std::vector<std::string> keys;
};

void RunMenu() {
  tw::OpenWindow(3, 20, 14, 45, tw::kBorderSingle, 0x3F, 0x31);
  tw::SetTitle(" Меню "_cp, tw::kTitleCentre, 0x3F);
  tw::Menu menu;
  for (int i = 0; i < 8; ++i) {
    tw::MenuItem it;
    it.row = i + 1;
    it.col = 2;
    it.text = FromUtf8(" Пункт ") + std::to_string(i + 1) + " ";
    it.tag = i + 1;
    menu.items.push_back(it);
  }
  menu.attrs = {0x31, 0x39, 0x37, 0x1F};
  menu.firstTag = 1;
  tw::RunMenu(menu);
}

void RunForm() {
  tw::OpenWindow(5, 10, 11, 60, tw::kBorderDouble, 0x1F, 0x1F);
  tw::PrintAt(1, 2, "Имя:"_cp, 0x1F);
  tw::PrintAt(2, 2, "Число:"_cp, 0x1F);
  tw::PrintAt(3, 2, "Да/нет:"_cp, 0x1F);
  char name[16] = "";
  char number[8] = "";
  char yes[2] = "N";
  tw::Form form;
  form.normalAttr = 0x1F;
  form.fieldAttr = 0x1C;
  form.fields.push_back({1, 12, name, "AAAAAAAAAA", tw::CaseConv::Upper, true, nullptr});
  form.fields.push_back({2, 12, number, "%%%", tw::CaseConv::None, true, nullptr});
  form.fields.push_back({3, 12, yes, "Y", tw::CaseConv::Upper, true, nullptr});
  tw::RunForm(form);
}

void RunPick() {
  std::vector<std::string> items;
  for (int i = 0; i < 10; ++i) items.push_back(FromUtf8("Строка ") + std::to_string(i + 1));
  tw::PickList list{4, 30, 15, 45, tw::kBorderSingle, 0x70, 0x70, 0x0F, 0};
  tw::RunPickList(list, items);
}

// The child: the scenario on the terminal it was given; the present count goes
// to the pipe.
[[noreturn]] void Child(const Scenario& s, int out) {
  if (!tw::StartScreen()) _exit(3);
  s.run();
  tw::EndScreen();
  char line[32];
  int n = std::snprintf(line, sizeof line, "%ld\n", tw::PresentCount());
  if (write(out, line, static_cast<std::size_t>(n)) != n) _exit(4);
  _exit(0);
}

// Reads what the terminal gets until it stays quiet for quietMs (or ends);
// false once the child has closed the terminal.
bool Drain(int master, int quietMs, long& bytes) {
  char buf[4096];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    int r = poll(&p, 1, quietMs);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return true;
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) return false;  // EIO: the child has gone
    bytes += n;
  }
}

struct Figures {
  long presents = -1;
  long bytes = 0;
};

bool Measure(const Scenario& s, Figures& f) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return false;
  if (pid == 0) {
    close(pipeFds[0]);
    Child(s, pipeFds[1]);
  }
  close(pipeFds[1]);
  bool alive = Drain(master, kStartupMs, f.bytes) && Drain(master, kQuietMs, f.bytes);
  for (const std::string& k : s.keys) {
    if (!alive) break;
    if (write(master, k.data(), k.size()) != static_cast<ssize_t>(k.size())) break;
    alive = Drain(master, kQuietMs, f.bytes);
  }
  while (alive) alive = Drain(master, kStartupMs, f.bytes);
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  char line[32] = "";
  ssize_t n = read(pipeFds[0], line, sizeof line - 1);
  close(pipeFds[0]);
  if (n > 0) f.presents = std::atol(line);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && f.presents >= 0;
}

}  // namespace

int main() {
  setenv("TERM", "xterm-256color", 1);
  setenv("LANG", "C.UTF-8", 1);
  const std::vector<std::string> typed = {"I", "v", "a", "n", "o", "v", kTab, "4", "2", kTab, "y", kEnter};
  const Scenario scenarios[] = {
      {"menu", RunMenu, {kDown, kDown, kDown, kUp, kEnter}},
      {"form", RunForm, typed},
      {"pick list", RunPick, {kDown, kDown, kEnter}},
  };
  std::printf("%-10s %5s %9s %8s\n", "screen", "keys", "presents", "bytes");
  Figures total{0, 0};
  std::size_t keys = 0;
  for (const Scenario& s : scenarios) {
    Figures f;
    if (!Measure(s, f)) {
      std::fprintf(stderr, "screen_bench: the %s run failed\n", s.name);
      return 1;
    }
    std::printf("%-10s %5zu %9ld %8ld\n", s.name, s.keys.size(), f.presents, f.bytes);
    total.presents += f.presents;
    total.bytes += f.bytes;
    keys += s.keys.size();
  }
  std::printf("%-10s %5zu %9ld %8ld\n", "total", keys, total.presents, total.bytes);
  return 0;
}

#include "common/console.h"

#include <cstdio>

#include "text/terminal_charset.h"

namespace kvt::common {

// Converts through a fixed buffer: the console must work when memory is out.
// Control bytes (from the line, say) are shown as the screen shows them, as
// glyphs, so that no text can send commands to the terminal; line feeds stay.
void ConsoleWrite(std::string_view cp866) {
  char buf[512];
  std::size_t n = 0;
  for (unsigned char c : cp866) {
    const std::string_view bytes = c == '\n' ? std::string_view("\n") : text::TerminalBytes(c);
    if (n + bytes.size() > sizeof buf) {
      std::fwrite(buf, 1, n, stdout);
      n = 0;
    }
    for (char b : bytes) buf[n++] = b;
  }
  std::fwrite(buf, 1, n, stdout);
}

void ConsoleFlush() { std::fflush(stdout); }

}  // namespace kvt::common

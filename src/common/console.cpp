#include "common/console.h"

#include <cstdio>

#include "text/cp866.h"

namespace kvt::common {

// Converts through a fixed buffer: the console must work when memory is out.
// Control bytes (from the line, say) are shown as the screen shows them, as
// glyphs, so that no text can send commands to the terminal; line feeds stay.
void ConsoleWrite(std::string_view cp866) {
  char buf[512];
  std::size_t n = 0;
  for (unsigned char c : cp866) {
    char32_t cp = c == '\n' ? U'\n' : text::GlyphOf(c);
    if (n + 4 > sizeof buf) {
      std::fwrite(buf, 1, n, stdout);
      n = 0;
    }
    if (cp < 0x80) {
      buf[n++] = static_cast<char>(cp);
    } else if (cp < 0x800) {
      buf[n++] = static_cast<char>(0xC0 | (cp >> 6));
      buf[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      buf[n++] = static_cast<char>(0xE0 | (cp >> 12));
      buf[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      buf[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  std::fwrite(buf, 1, n, stdout);
}

void ConsoleFlush() { std::fflush(stdout); }

}  // namespace kvt::common

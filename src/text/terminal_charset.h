// The charset of the user's terminal, as the locale names it (LC_CTYPE's
// codeset): the screen, the console and standard error show CP866 texts in it,
// and typed characters arrive in it. UTF-8, KOI8-R, CP866 and ISO 8859-5 are
// the usual ones; any codeset iconv knows works. A glyph the charset lacks is
// shown as a plain ASCII stand-in (box lines as - | +, shades as #, else ?).
// A locale of bare ASCII (C, POSIX) says nothing of the terminal: UTF-8 then.
#pragma once

#include <string>
#include <string_view>

namespace kvt::text {

// Takes LC_CTYPE from the environment and fixes the charset for the run (only
// the first call does anything; every function below makes it when needed).
// The other categories stay "C", so numbers keep their decimal point.
void UseTerminalCharset();

// The codeset the terminal is spoken to in ("UTF-8", "KOI8-R", ...).
const char* TerminalCodeset();
bool TerminalIsUtf8();

// The character shown for a CP866 byte as the screen shows it (control bytes
// as their glyphs), replaced by its stand-in when the charset lacks it.
char32_t TerminalGlyph(unsigned char cp866);
// That character's bytes in the terminal's charset (one to four bytes; no
// memory is taken, so the console works when memory is out).
std::string_view TerminalBytes(unsigned char cp866);
// A CP866 text in the terminal's charset, control bytes but the line feed
// shown as their glyphs, so that it cannot command the terminal.
std::string ToTerminal(std::string_view cp866);

// A UTF-8 text (what a program keeps in UTF-8, such as the names in a store)
// in the terminal's charset, each character the charset lacks as its
// stand-in; unchanged on a UTF-8 terminal. The text is shown as it is: its
// control characters are the caller's to have made safe.
std::string Utf8ToTerminal(std::string_view utf8);

// Text typed in the terminal's charset as UTF-8; false when some bytes are
// not of the charset (out has '?' for them either way). On a UTF-8 terminal
// the bytes are taken as they are.
bool TerminalToUtf8Exact(std::string_view typed, std::string& utf8);
std::string TerminalToUtf8(std::string_view typed);

// Text typed in the terminal's charset (a command-line argument) as CP866;
// false when some character has no CP866 byte or the bytes are not of the
// charset (out is the text with '?' for those either way).
bool FromTerminalExact(std::string_view typed, std::string& cp866);
std::string FromTerminal(std::string_view typed);

// The stand-in shown for a character a charset lacks.
char StandIn(char32_t glyph);

}  // namespace kvt::text

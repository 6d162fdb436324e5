/*
 * Picks the terminal's charset from the locale once and translates text to and from it. Choose
 * reads the codeset, Fill prepares the bytes for all 256 CP866 values, and Current keeps the
 * result in a static, so showing CP866 text is a table lookup. iconv is needed later only for
 * characters outside CP866 and for typed text, which becomes UTF-8 first and CP866 from there.
 */
#include "text/terminal_charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstring>

#include "text/cp866.h"

namespace kvt::text {

namespace {

// The bytes are not zero-terminated; length tells how many count.
struct Shown {
  char32_t glyph = U'?';
  std::array<char, 4> bytes{};
  unsigned char length = 0;
};

struct Charset {
  std::string codeset;
  bool utf8 = true;
  std::array<Shown, 256> shown{};
};

bool IsUtf8Name(const char* name) { return std::strcmp(name, "UTF-8") == 0 || std::strcmp(name, "utf8") == 0; }
bool IsAsciiName(const char* name) {
  return std::strcmp(name, "ANSI_X3.4-1968") == 0 || std::strcmp(name, "ASCII") == 0;
}

// The glyph in the charset through iconv, or false when the charset lacks it.
bool Convert(iconv_t cd, char32_t glyph, Shown& out) {
  char in[4];
  std::size_t inLeft = EncodeUtf8(glyph, in);
  char* inPtr = in;
  char* outPtr = out.bytes.data();
  std::size_t outLeft = out.bytes.size();
  // Puts the descriptor back in its initial state, so a character that failed cannot affect the
  // next one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Fails also when the result needs more than the four bytes of Shown.
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) return false;
  out.length = static_cast<unsigned char>(out.bytes.size() - outLeft);
  return out.length > 0;
}

void Fill(Charset& cs) {
  iconv_t cd = cs.utf8 ? reinterpret_cast<iconv_t>(-1) : iconv_open(cs.codeset.c_str(), "UTF-8");
  if (!cs.utf8 && cd == reinterpret_cast<iconv_t>(-1)) {  // a codeset iconv does not know: UTF-8
    cs.utf8 = true;
    cs.codeset = "UTF-8";
  }
  for (int b = 0; b < 256; ++b) {
    Shown& s = cs.shown[b];
    s.glyph = GlyphOf(static_cast<unsigned char>(b));
    if (cs.utf8) {
      s.length = static_cast<unsigned char>(EncodeUtf8(s.glyph, s.bytes.data()));
    } else if (!Convert(cd, s.glyph, s)) {
      // The glyph changes along with the bytes, so that TerminalGlyph and TerminalBytes agree:
      // where the charset lacks '═', both give '-'.
      s.glyph = static_cast<char32_t>(StandIn(s.glyph));
      s.bytes[0] = static_cast<char>(s.glyph);
      s.length = 1;
    }
  }
  // After the fallback above utf8 is true and cd was never opened, so nothing is closed.
  if (!cs.utf8) iconv_close(cd);
}

Charset Choose() {
  Charset cs;
  // nl_langinfo answers for the current locale, so this call must come first.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || IsAsciiName(codeset) || IsUtf8Name(codeset)) {
    // setlocale may overwrite the string codeset points to, so codeset is not read after it.
    if (codeset == nullptr || !IsUtf8Name(codeset)) std::setlocale(LC_CTYPE, "C.UTF-8");
    cs.codeset = "UTF-8";
  } else {
    cs.codeset = codeset;
    cs.utf8 = false;
  }
  Fill(cs);
  return cs;
}

const Charset& Current() {
  static const Charset cs = Choose();
  return cs;
}

}  // namespace

void UseTerminalCharset() { Current(); }

const char* TerminalCodeset() { return Current().codeset.c_str(); }

bool TerminalIsUtf8() { return Current().utf8; }

char32_t TerminalGlyph(unsigned char cp866) { return Current().shown[cp866].glyph; }

std::string_view TerminalBytes(unsigned char cp866) {
  const Shown& s = Current().shown[cp866];
  return {s.bytes.data(), s.length};
}

std::string ToTerminal(std::string_view cp866) {
  std::string out;
  out.reserve(cp866.size() * 2);
  for (unsigned char c : cp866) {
    if (c == '\n')
      out += '\n';
    else
      out += TerminalBytes(c);
  }
  return out;
}

std::string Utf8ToTerminal(std::string_view utf8) {
  const Charset& cs = Current();
  if (cs.utf8) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  iconv_t cd = reinterpret_cast<iconv_t>(-1);  // opened for the first character code page 866 lacks
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = DecodeUtf8(utf8, i);
    const int b = FromCodePoint(cp);
    // ASCII is tested before the table, since TerminalBytes would turn a control byte into its
    // glyph, 0x07 into '•'.
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (b >= 0) {
      out += TerminalBytes(static_cast<unsigned char>(b));
    } else {
      if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open(cs.codeset.c_str(), "UTF-8");
      Shown s;
      if (cd != reinterpret_cast<iconv_t>(-1) && Convert(cd, cp, s))
        out.append(s.bytes.data(), s.length);
      else
        out += StandIn(cp);
    }
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return out;
}

bool TerminalToUtf8Exact(std::string_view typed, std::string& utf8) {
  const Charset& cs = Current();
  utf8.clear();
  if (cs.utf8) {
    utf8 = typed;
    return true;
  }
  iconv_t cd = iconv_open("UTF-8", cs.codeset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    utf8 = typed;
    return true;
  }
  bool whole = true;
  std::string in(typed);
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  while (inLeft > 0) {
    char buf[256];
    char* outPtr = buf;
    std::size_t outLeft = sizeof buf;
    const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    utf8.append(buf, static_cast<std::size_t>(outPtr - buf));
    // A full buf is no error: iconv has moved inPtr and inLeft past what it converted, and the
    // next pass goes on from there. Of 300 ASCII bytes the first pass gives 256, the second 44.
    if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    utf8 += '?';  // a byte the charset has no character for
    whole = false;
    // Skipping one byte, also for a sequence cut off at the end, lets the loop finish.
    ++inPtr;
    --inLeft;
  }
  iconv_close(cd);
  return whole;
}

std::string TerminalToUtf8(std::string_view typed) {
  std::string utf8;
  TerminalToUtf8Exact(typed, utf8);
  return utf8;
}

bool FromTerminalExact(std::string_view typed, std::string& cp866) {
  std::string utf8;
  const bool whole = TerminalToUtf8Exact(typed, utf8);
  // FromUtf8Exact stands first because && would skip it when whole is false, leaving cp866
  // unfilled.
  return FromUtf8Exact(utf8, cp866) && whole;
}

std::string FromTerminal(std::string_view typed) {
  std::string cp866;
  FromTerminalExact(typed, cp866);
  return cp866;
}

char StandIn(char32_t glyph) {
  switch (glyph) {
    case U'─':
    case U'═': return '-';
    case U'│':
    case U'║': return '|';
    case U'\u00A0': return ' ';
    case U'·':
    case U'∙':
    case U'•': return '.';
    case U'№': return 'N';
    case U'▲': return '^';
    case U'▼': return 'v';
    case U'►': return '>';
    case U'◄': return '<';
    default: break;
  }
  // The straight lines lie in this range too, so the switch must take them first; '╬' (U+256C)
  // gets here and gives '+'.
  if (glyph >= 0x2500 && glyph <= 0x257F) return '+';  // corners, tees, crosses
  if ((glyph >= 0x2580 && glyph <= 0x259F) || glyph == U'■') return '#';
  return '?';
}

}  // namespace kvt::text

// Code page 866: the one-byte character set of every text inside the programs
// and of every file they write. Source literals are UTF-8; the _cp literal turns
// them into CP866 bytes at compile time, so widths and columns count bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kvt::text {

// Unicode code point of each CP866 byte 0x80..0xFF.
inline constexpr std::array<char32_t, 128> kHighHalf = {
    U'А', U'Б', U'В', U'Г', U'Д', U'Е', U'Ж', U'З', U'И', U'Й', U'К', U'Л', U'М', U'Н', U'О', U'П',
    U'Р', U'С', U'Т', U'У', U'Ф', U'Х', U'Ц', U'Ч', U'Ш', U'Щ', U'Ъ', U'Ы', U'Ь', U'Э', U'Ю', U'Я',
    U'а', U'б', U'в', U'г', U'д', U'е', U'ж', U'з', U'и', U'й', U'к', U'л', U'м', U'н', U'о', U'п',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'р', U'с', U'т', U'у', U'ф', U'х', U'ц', U'ч', U'ш', U'щ', U'ъ', U'ы', U'ь', U'э', U'ю', U'я',
    U'Ё', U'ё', U'Є', U'є', U'Ї', U'ї', U'Ў', U'ў', U'°', U'∙', U'·', U'√', U'№', U'¤', U'■', U'\u00A0',
};

// Glyphs shown on the screen for the control bytes 0x00..0x1F (the PC's
// character generator draws them as symbols; files never contain these).
inline constexpr std::array<char32_t, 32> kControlGlyphs = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};

// CP866 byte of a code point, or -1 when the code page has none.
constexpr int FromCodePoint(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (std::size_t i = 0; i < kHighHalf.size(); ++i)
    if (kHighHalf[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

constexpr char32_t ToCodePoint(unsigned char c) { return c < 0x80 ? static_cast<char32_t>(c) : kHighHalf[c - 0x80]; }

// Decodes one UTF-8 sequence starting at s[i]; advances i. Returns U+FFFD on
// a malformed sequence (one byte is consumed).
constexpr char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  auto b0 = static_cast<unsigned char>(s[i]);
  int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
    ++i;
    return extra == 0 ? b0 : U'\uFFFD';
  }
  char32_t cp = extra == 0 ? b0 : (b0 & (0x3F >> extra));
  for (int k = 1; k <= extra; ++k) {
    auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return U'\uFFFD';
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += extra + 1;
  return cp;
}

// Encodes a code point as UTF-8 into out (room for four bytes); its length.
constexpr std::size_t EncodeUtf8(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

namespace detail {

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
  constexpr std::string_view view() const { return {bytes, N - 1}; }
};

template <std::size_t N>
constexpr std::size_t CodePointCount(const Utf8Literal<N>& lit) {
  std::size_t n = 0;
  auto v = lit.view();
  for (std::size_t i = 0; i < v.size(); ++n) DecodeUtf8(v, i);
  return n;
}

template <Utf8Literal L>
struct Cp866Storage {
  static constexpr std::size_t kSize = CodePointCount(L);
  static constexpr std::array<char, kSize + 1> Make() {
    std::array<char, kSize + 1> out{};
    auto v = L.view();
    std::size_t o = 0;
    for (std::size_t i = 0; i < v.size();) {
      int b = FromCodePoint(DecodeUtf8(v, i));
      if (b < 0) throw "character has no code page 866 byte";  // compile-time error only
      out[o++] = static_cast<char>(b);
    }
    return out;
  }
  static constexpr std::array<char, kSize + 1> value = Make();
};

}  // namespace detail

// Conversions between CP866 bytes and UTF-8, for file names, command-line
// arguments and what is stored as UTF-8 (the terminal's own charset is in
// text/terminal_charset.h). Characters without a CP866 byte become '?'.
std::string ToUtf8(std::string_view cp866);
std::string FromUtf8(std::string_view utf8);
// FromUtf8 that tells whether every character had its CP866 byte (false
// also for malformed UTF-8); out is the same text either way.
bool FromUtf8Exact(std::string_view utf8, std::string& out);

// The same conversion for one screen cell: control bytes become their glyphs.
char32_t GlyphOf(unsigned char c);
// ToUtf8 with every control byte but the line feed as its glyph, so that a
// text from a file cannot command a terminal or a reader of the output.
std::string ToUtf8Shown(std::string_view cp866);

// Upper-casing in place: a-z always; with `cyrillic` also а-п and р-я (ё stays).
void UpperStr(char* text, bool cyrillic);
void UpperStr(std::string& text, bool cyrillic);
unsigned char UpperChar(unsigned char c, bool cyrillic);

}  // namespace kvt::text

// "Текст"_cp is a const char* to the zero-terminated CP866 bytes of the literal.
template <kvt::text::detail::Utf8Literal L>
constexpr const char* operator""_cp() {
  return kvt::text::detail::Cp866Storage<L>::value.data();
}

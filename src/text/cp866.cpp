/*
 * Converts text between CP866 bytes and UTF-8 one character at a time, through the code point
 * helpers of the header. FromUtf8 is FromUtf8Exact with its verdict dropped, and ToUtf8Shown
 * differs from ToUtf8 by sending bytes through GlyphOf. Upper-casing works on the CP866 bytes
 * directly, so the length stays the same.
 */
#include "text/cp866.h"

namespace kvt::text {

namespace {

void AppendUtf8(std::string& out, char32_t cp) {
  char bytes[4];
  out.append(bytes, EncodeUtf8(cp, bytes));
}

}  // namespace

std::string ToUtf8(std::string_view cp866) {
  std::string out;
  out.reserve(cp866.size() * 2);
  for (char c : cp866) AppendUtf8(out, ToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::string FromUtf8(std::string_view utf8) {
  std::string out;
  FromUtf8Exact(utf8, out);
  return out;
}

// utf8 must not view out, which is cleared before the first read.
bool FromUtf8Exact(std::string_view utf8, std::string& out) {
  out.clear();
  out.reserve(utf8.size());
  bool exact = true;
  for (std::size_t i = 0; i < utf8.size();) {
    int b = FromCodePoint(DecodeUtf8(utf8, i));
    exact = exact && b >= 0;
    out += static_cast<char>(b < 0 ? '?' : b);
  }
  return exact;
}

char32_t GlyphOf(unsigned char c) {
  if (c < 0x20) return kControlGlyphs[c];
  if (c == 0x7F) return U'⌂';
  return ToCodePoint(c);
}

std::string ToUtf8Shown(std::string_view cp866) {
  std::string out;
  out.reserve(cp866.size() * 2);
  for (char c : cp866) AppendUtf8(out, c == '\n' ? U'\n' : GlyphOf(static_cast<unsigned char>(c)));
  return out;
}

unsigned char UpperChar(unsigned char c, bool cyrillic) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  if (cyrillic) {
    // Lower-case Cyrillic lies in two runs with the line characters between them: 0xA5 becomes
    // 0x85, 0xE5 becomes 0x95.
    if (c >= 0xA0 && c <= 0xAF) return static_cast<unsigned char>(c - 0xA0 + 0x80);
    if (c >= 0xE0 && c <= 0xEF) return static_cast<unsigned char>(c - 0xE0 + 0x90);
  }
  return c;
}

void UpperStr(char* text, bool cyrillic) {
  for (; *text; ++text) *text = static_cast<char>(UpperChar(static_cast<unsigned char>(*text), cyrillic));
}

void UpperStr(std::string& text, bool cyrillic) {
  for (char& c : text) c = static_cast<char>(UpperChar(static_cast<unsigned char>(c), cyrillic));
}

}  // namespace kvt::text

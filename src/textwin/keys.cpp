#include "textwin/keys.h"

#include <string_view>

#include "text/cp866.h"

namespace kvt::textwin {

namespace {

// One row of keys: the characters it carries in the Latin layout (plain and
// shifted) and in the Russian layout (small and capital), and its first scan code.
struct KeyRow {
  std::string_view plain, shifted, ruSmall, ruCapital;
  uint8_t firstScan;
};

constexpr KeyRow kRows[] = {
    {"`1234567890-=", "~!@#$%^&*()_+", "ё", "Ё", 0x29},
    {"qwertyuiop[]", "QWERTYUIOP{}", "йцукенгшщзхъ", "ЙЦУКЕНГШЩЗХЪ", 0x10},
    {"asdfghjkl;'", "ASDFGHJKL:\"", "фывапролджэ", "ФЫВАПРОЛДЖЭ", 0x1E},
    {"\\", "|", "", "", 0x2B},
    {"zxcvbnm,./", "ZXCVBNM<>?", "ячсмитьбю", "ЯЧСМИТЬБЮ", 0x2C},
};

// Scan code of the n-th key of a row; the first row starts with the key left of 1.
uint8_t ScanAt(const KeyRow& row, std::size_t n) {
  if (row.firstScan == 0x29) return n == 0 ? 0x29 : static_cast<uint8_t>(0x01 + n);
  return static_cast<uint8_t>(row.firstScan + n);
}

int FindIn(std::string_view keys, uint8_t c) {
  auto pos = keys.find(static_cast<char>(c));
  return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

// Position of a CP866 letter in a Russian layout row given in UTF-8.
int FindCyrillic(std::string_view utf8Keys, uint8_t c) {
  std::string cp = text::FromUtf8(utf8Keys);
  return FindIn(cp, c);
}

uint16_t Code(uint8_t scan, uint8_t c) { return static_cast<uint16_t>(scan << 8 | c); }

}  // namespace

uint16_t CtrlKey(char letter) {
  uint16_t plain = KeyForChar(static_cast<uint8_t>(letter | 0x20));
  return Code(KeyScan(plain), static_cast<uint8_t>((letter & 0x1F)));
}

uint16_t KeyForChar(uint8_t c) {
  switch (c) {
    case 0x1B: return key::kEsc;
    case 0x0D: return key::kEnter;
    case 0x0A: return key::kCtrlEnter;
    case 0x09: return key::kTab;
    case 0x08: return key::kBackspace;
    case ' ': return key::kSpace;
    default: break;
  }
  if (c >= 1 && c <= 26) return CtrlKey(static_cast<char>('A' + c - 1));
  for (const KeyRow& row : kRows) {
    for (std::string_view keys : {row.plain, row.shifted}) {
      int n = FindIn(keys, c);
      if (n >= 0) return Code(ScanAt(row, n), c);
    }
    if (c >= 0x80) {
      for (std::string_view keys : {row.ruSmall, row.ruCapital}) {
        int n = FindCyrillic(keys, c);
        if (n < 0) continue;
        // ё/Ё sit on the key left of 1, the first of its row.
        return Code(row.firstScan == 0x29 ? uint8_t{0x29} : ScanAt(row, n), c);
      }
    }
  }
  return Code(0, c);
}

}  // namespace kvt::textwin

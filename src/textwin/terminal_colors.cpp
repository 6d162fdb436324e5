#include "textwin/terminal_colors.h"

namespace kvt::textwin::term {

namespace {

// PC order: black, blue, green, cyan, red, magenta, brown, grey.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Eight mode: pairs hold bg * 8 + fg, except that grey on black (7) uses pair 0
// and black on black takes its number.
constexpr int kGreyOnBlack = 7;

}  // namespace

int AnsiColor(int pcColor) { return kAnsi[pcColor & 7]; }

CellLook LookOf(uint8_t attr, ColorMode mode) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  switch (mode) {
    case ColorMode::Sixteen: return CellLook{1 + bg * 16 + fg, false, false};
    case ColorMode::Eight: {
      int index = bg * 8 + (fg & 7);
      int pair = index == kGreyOnBlack ? 0 : index == 0 ? kGreyOnBlack : index;
      return CellLook{pair, (fg & 8) != 0, false};
    }
    case ColorMode::Mono: break;
  }
  return CellLook{0, (fg & 8) != 0, bg != 0};
}

int PairCount(ColorMode mode) {
  switch (mode) {
    case ColorMode::Sixteen: return 128;
    case ColorMode::Eight: return 63;
    case ColorMode::Mono: break;
  }
  return 0;
}

bool PairColors(int pair, ColorMode mode, int& fg, int& bg) {
  if (mode == ColorMode::Sixteen && pair >= 1 && pair <= 128) {
    int index = pair - 1, pcFg = index % 16;
    fg = kAnsi[pcFg & 7] + (pcFg & 8 ? 8 : 0);
    bg = kAnsi[index / 16];
    return true;
  }
  if (mode == ColorMode::Eight && pair >= 1 && pair <= 63) {
    int index = pair == kGreyOnBlack ? 0 : pair;
    fg = kAnsi[index % 8];
    bg = kAnsi[index / 8];
    return true;
  }
  return false;
}

}  // namespace kvt::textwin::term

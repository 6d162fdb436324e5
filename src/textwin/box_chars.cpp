#include "textwin/box_chars.h"

#include <algorithm>

namespace kvt::textwin {

namespace {

constexpr BorderChars kSets[] = {
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},  // single
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},  // double
    {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA},  // single horizontals, double verticals
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3},  // double horizontals, single verticals
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},  // block
    {' ', ' ', ' ', ' ', ' ', ' '},        // none
};

struct LineChar {
  uint8_t ch;
  Arms arms;
};

// Every line character of the code page with its arms (up, down, left, right).
constexpr LineChar kLineChars[] = {
    {0xB3, {1, 1, 0, 0}}, {0xB4, {1, 1, 1, 0}}, {0xB5, {1, 1, 2, 0}}, {0xB6, {2, 2, 1, 0}}, {0xB7, {0, 2, 1, 0}},
    {0xB8, {0, 1, 2, 0}}, {0xB9, {2, 2, 2, 0}}, {0xBA, {2, 2, 0, 0}}, {0xBB, {0, 2, 2, 0}}, {0xBC, {2, 0, 2, 0}},
    {0xBD, {2, 0, 1, 0}}, {0xBE, {1, 0, 2, 0}}, {0xBF, {0, 1, 1, 0}}, {0xC0, {1, 0, 0, 1}}, {0xC1, {1, 0, 1, 1}},
    {0xC2, {0, 1, 1, 1}}, {0xC3, {1, 1, 0, 1}}, {0xC4, {0, 0, 1, 1}}, {0xC5, {1, 1, 1, 1}}, {0xC6, {1, 1, 0, 2}},
    {0xC7, {2, 2, 0, 1}}, {0xC8, {2, 0, 0, 2}}, {0xC9, {0, 2, 0, 2}}, {0xCA, {2, 0, 2, 2}}, {0xCB, {0, 2, 2, 2}},
    {0xCC, {2, 2, 0, 2}}, {0xCD, {0, 0, 2, 2}}, {0xCE, {2, 2, 2, 2}}, {0xCF, {1, 0, 2, 2}}, {0xD0, {2, 0, 1, 1}},
    {0xD1, {0, 1, 2, 2}}, {0xD2, {0, 2, 1, 1}}, {0xD3, {2, 0, 0, 1}}, {0xD4, {1, 0, 0, 2}}, {0xD5, {0, 1, 0, 2}},
    {0xD6, {0, 2, 0, 1}}, {0xD7, {2, 2, 1, 1}}, {0xD8, {1, 1, 2, 2}}, {0xD9, {1, 0, 1, 0}}, {0xDA, {0, 1, 0, 1}},
};

bool Same(const Arms& a, const Arms& b) {
  return a.up == b.up && a.down == b.down && a.left == b.left && a.right == b.right;
}

bool Empty(const Arms& a) { return Same(a, Arms{}); }

// The character with exactly these arms, or 0.
uint8_t Compose(const Arms& arms) {
  for (const LineChar& lc : kLineChars)
    if (Same(lc.arms, arms)) return lc.ch;
  return 0;
}

// A full straight line in the weights of the added arms (half lines do not exist).
uint8_t Straight(const Arms& added) {
  int h = std::max(added.left, added.right);
  int v = std::max(added.up, added.down);
  if (h && !v) return h == 2 ? 0xCD : 0xC4;
  if (v && !h) return v == 2 ? 0xBA : 0xB3;
  Arms full{v, v, h, h};
  uint8_t ch = Compose(full);
  return ch ? ch : 0xC5;
}

}  // namespace

bool ValidBorderStyle(int style) { return style >= 0 && style <= 5; }

BorderChars BorderSet(int style) { return kSets[ValidBorderStyle(style) ? style : 0]; }

int HorizontalWeight(int style) {
  switch (style) {
    case 0:
    case 2: return 1;
    case 1:
    case 3: return 2;
    default: return 0;
  }
}

int VerticalWeight(int style) {
  switch (style) {
    case 0:
    case 3: return 1;
    case 1:
    case 2: return 2;
    default: return 0;
  }
}

Arms ArmsOf(uint8_t ch) {
  for (const LineChar& lc : kLineChars)
    if (lc.ch == ch) return lc.arms;
  return Arms{};
}

uint8_t JoinLine(uint8_t existing, Arms added) {
  Arms old = ArmsOf(existing);
  if (Empty(old)) return Straight(added);
  Arms merged = old;
  if (added.up) merged.up = added.up;
  if (added.down) merged.down = added.down;
  if (added.left) merged.left = added.left;
  if (added.right) merged.right = added.right;
  if (uint8_t ch = Compose(merged)) return ch;
  // The code page has no character mixing weights on one axis: take the new
  // line's weight for the whole axis it touches.
  int v = std::max(added.up, added.down);
  int h = std::max(added.left, added.right);
  if (v) {
    if (merged.up) merged.up = v;
    if (merged.down) merged.down = v;
  }
  if (h) {
    if (merged.left) merged.left = h;
    if (merged.right) merged.right = h;
  }
  if (uint8_t ch = Compose(merged)) return ch;
  return Straight(added);
}

}  // namespace kvt::textwin

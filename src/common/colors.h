// The ten colour sets every window, menu, form and table takes its attributes from.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace kvt::common {

// A colour of a set as the toolkit takes it: the attribute byte.
constexpr uint8_t Attr(uint16_t color) { return static_cast<uint8_t>(color); }

struct BoxColors {
  uint16_t Border, Window, Title, Text, Field;
  void SetMono() {
    Border = Window = Title = Text = 0x07;
    Field = 0x70;
  }
};

struct MenuColors {
  uint16_t Border, Window, Text, Hot, NoSel, Bar;
  void SetMono() {
    Border = Window = Text = 0x07;
    Hot = 0x0F;
    NoSel = 0x08;
    Bar = 0x70;
  }
};

// The sets, created in this order with these values.
struct ColorSets {
  BoxColors BoxGrey{0x7A, 0x70, 0x71, 0x70, 0x0F};
  BoxColors BoxPlain{0x07, 0x07, 0x07, 0x07, 0x70};
  BoxColors BoxBlue{0x1F, 0x1F, 0x1F, 0x1E, 0x0F};
  BoxColors BoxGreyWhite{0x7F, 0x70, 0x70, 0x70, 0x0F};
  BoxColors BoxBlueRed{0x1F, 0x1F, 0x1E, 0x1F, 0x1C};
  MenuColors MenuRed{0x4F, 0x4F, 0x4E, 0x4F, 0x4F, 0x0F};
  MenuColors MenuBlue{0x1F, 0x1E, 0x1F, 0x1F, 0x1F, 0x0F};
  MenuColors MenuGrey{0x70, 0x70, 0x70, 0x74, 0x70, 0x0F};
  MenuColors MenuCyan{0x3F, 0x31, 0x31, 0x39, 0x37, 0x1F};
  MenuColors MenuMagenta{0x5F, 0x5E, 0x5F, 0x5E, 0x51, 0x3F};

  // Black-and-white mode: every set takes its monochrome values.
  void SetMono() {
    for (BoxColors* b : {&BoxGrey, &BoxPlain, &BoxBlue, &BoxGreyWhite, &BoxBlueRed}) b->SetMono();
    for (MenuColors* m : {&MenuRed, &MenuBlue, &MenuGrey, &MenuCyan, &MenuMagenta}) m->SetMono();
  }
};

}  // namespace kvt::common

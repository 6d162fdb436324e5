/*
 * Tables of cases check where dialog boxes land and how a default file extension is added. The two
 * box tests first set a headless screen of 25 rows by 80 columns, because the limits 24 and 79 in
 * their tables follow from that size, and then compare all four edges, which are inclusive. The
 * extension test needs no screen; it converts names from UTF-8 and back.
 */
#include <gtest/gtest.h>

#include "dialogs/dialogs.h"
#include "textwin/toolkit.h"

namespace dlg = kvt::dialogs;
namespace tw = kvt::textwin;

namespace {

// Width and height are the inside, and the border adds two: 10 by 3 at 2,4 ends at row 2 + 3 + 1 =
// 6 and column 4 + 10 + 1 = 15.
TEST(Placement, PlaceBox) {
  struct Case {
    int width, height, top, left;
    int outTop, outLeft, bottom, right;
  };
  const Case cases[] = {
      {20, 5, -1, -1, 9, 29, 15, 50},    // centred: (25 - 7) / 2, (80 - 22) / 2
      {10, 3, 2, 4, 2, 4, 6, 15},        // kept
      {30, 10, 20, 60, 20, 60, 24, 79},  // bottom and right limited to the screen
      {78, 23, -1, -1, 0, 0, 24, 79},    // the whole screen
  };
  tw::UseHeadless(25, 80);
  for (const Case& c : cases) {
    const dlg::Box b = dlg::PlaceBox(c.width, c.height, c.top, c.left);
    EXPECT_EQ(b, (dlg::Box{c.outTop, c.outLeft, c.bottom, c.right}))
        << c.width << "x" << c.height << " at " << c.top << "," << c.left;
  }
}

// Here the size includes the border, so 10 by 4 at 3,5 ends at 6,14. A box over the edge is moved,
// not cut: height 7 gives top 24 - 6 = 18.
TEST(Placement, FitBox) {
  struct Case {
    int top, left, width, height;
    int outTop, outLeft, bottom, right;
  };
  const Case cases[] = {
      {3, 5, 10, 4, 3, 5, 6, 14},       // fits
      {22, 5, 10, 4, 21, 5, 24, 14},    // just over the bottom: moved up one
      {25, 75, 14, 7, 18, 66, 24, 79},  // below and right of the screen
      {0, 0, 80, 25, 0, 0, 24, 79},     // exactly the screen
  };
  tw::UseHeadless(25, 80);
  for (const Case& c : cases) {
    const dlg::Box b = dlg::FitBox(c.top, c.left, c.width, c.height);
    EXPECT_EQ(b, (dlg::Box{c.outTop, c.outLeft, c.bottom, c.right}))
        << c.width << "x" << c.height << " at " << c.top << "," << c.left;
  }
}

// Only a dot after the last separator counts as an extension, so my.dir\file still gets one.
TEST(Placement, AddDefExt) {
  struct Case {
    const char* name;
    const char* ext;
    const char* result;
  };
  const Case cases[] = {
      {"kvt_ats", ".DAT", "KVT_ATS.DAT"},
      {"kvt_ats   ", "dat", "KVT_ATS.DAT"},
      {"baza\\kvt_ats.old", ".DAT", "BAZA\\KVT_ATS.OLD"},
      {"my.dir\\file", ".DAT", "MY.DIR\\FILE.DAT"},
      {"dir/file", "txt", "DIR/FILE.TXT"},
      {"file", "", "FILE"},
      {"файл", ".dat", "файл.DAT"},  // Cyrillic letters stay as typed
  };
  for (const Case& c : cases) {
    std::string name = kvt::text::FromUtf8(c.name);
    EXPECT_EQ(kvt::text::ToUtf8(dlg::AddDefExt(name, c.ext)), c.result) << c.name;
  }
  // Source and target are the same buffer. Its ten bytes hold eight letters, the dot and the
  // ending zero, which leaves no room for DAT.
  char buf[10] = "abcdefgh";
  dlg::AddDefExt(buf, sizeof buf, buf, ".DAT");
  EXPECT_STREQ(buf, "ABCDEFGH.") << "cut to the buffer";
}

}  // namespace

/*
 * Prints the opening screen of several table editors as picture source for ScreenIs, comparing
 * nothing.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "editor_rig.h"
#include "stnprog/al_edit.h"
#include "stnprog/nav_edit.h"
#include "stnprog/vn_edit.h"
#include "textwin/keys.h"
namespace kvt::stnprog {
namespace key = textwin::key;
TEST(Dump, All) {
  for (int which = 0; which < 6; ++which) {
    EditorRig r;
    // Queued before the editor opens, as its call holds control until the grid closes: picture
    // first, then Esc leaves it unchanged.
    r.h.PushSnapshot();
    r.h.PushKey(key::kEsc);
    if (which == 0) EditNav(r.p, 4, "  СЛ5  "_cp);
    if (which == 1) EditNav(r.p, 6, "Домофона "_cp);
    if (which == 2) EditAl(r.p);
    if (which == 3) EditCommonBook(r.p);
    if (which == 4) EditAlarmNumbers(r.p);
    if (which == 5) { textwin::SetCursor(10, 30); EditPhonebook(r.p, r.p.T.al.Rec[5], 25); }
    std::printf("=== %d\n%s", which, ScreenSource(r.Shot(0)).c_str());
  }
}
}

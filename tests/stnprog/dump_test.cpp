/*
 * Prints the opening screens of the editors behind vr, pra and sl, pra also with 16 extensions: a
 * queued snapshot is taken before Esc closes the window, then printed as glyphs and as attributes,
 * with nothing compared.
 */
#include <cstdio>
#include "editor_rig.h"
namespace kvt::stnprog {
void Dump(const textwin::CellScreen& s) {
  for (int r = 0; r < 25; ++r) {
    std::string line;
    for (int c = 0; c < 80; ++c) line += testing::Utf8Of(text::GlyphOf(s.At(r, c).ch));
    std::printf("|%s|\n", line.c_str());
  }
  for (int r = 0; r < 25; ++r) {
    std::string line;
    // Keeps the second hex digit, the attribute's low half: 1F prints as F.
    for (int c = 0; c < 80; ++c) { char b[4]; std::snprintf(b, 4, "%02X", s.At(r,c).attr); line += b[1]; }
    std::printf("|%s|\n", line.c_str());
  }
}
TEST_F(EditorRig, DumpVr) { h.PushSnapshot(); h.PushKey(textwin::key::kEsc); t.vr.Edit(colors); Dump(Shot(0)); }
TEST_F(EditorRig, DumpPra) { h.PushSnapshot(); h.PushKey(textwin::key::kEsc); t.pra.Edit(env, colors); Dump(Shot(0)); }
TEST_F(EditorRig, DumpPra16) { env.Extensions=16; h.PushSnapshot(); h.PushKey(textwin::key::kEsc); t.pra.Edit(env, colors); Dump(Shot(0)); }
TEST_F(EditorRig, DumpSl) { h.PushSnapshot(); h.PushKey(textwin::key::kEsc); t.sl.Edit(env, colors); Dump(Shot(0)); }
}

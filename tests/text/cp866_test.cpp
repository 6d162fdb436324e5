/*
 * Checks the CP866 text layer from three sides: literals shrink to one byte per character, text
 * survives conversion in both directions, and upper-casing leaves Cyrillic alone unless asked.
 */
#include "text/cp866.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kvt::text;

TEST(Cp866, LiteralsBecomeOneBytePerCharacter) {
  const char* s = "Ошибка COM"_cp;
  ASSERT_EQ(std::strlen(s), 10u);
  EXPECT_EQ(static_cast<unsigned char>(s[0]), 0x8E);  // О
  EXPECT_EQ(static_cast<unsigned char>(s[1]), 0xE8);  // ш
  EXPECT_EQ(static_cast<unsigned char>("░"_cp[0]), 176);
  EXPECT_EQ(static_cast<unsigned char>("█"_cp[0]), 0xDB);
  EXPECT_EQ(static_cast<unsigned char>("ё"_cp[0]), 0xF1);
}

TEST(Cp866, RoundTripThroughUtf8) {
  std::string all;
  // Control bytes below 0x20 are left out of the round trip.
  for (int c = 0x20; c < 0x100; ++c) all += static_cast<char>(c);
  EXPECT_EQ(FromUtf8(ToUtf8(all)), all);
  EXPECT_EQ(ToUtf8("Конец работы"_cp), "Конец работы");
  // A character with no CP866 byte becomes one question mark, however many UTF-8 bytes it took.
  EXPECT_EQ(FromUtf8("€ z"), "? z");
  EXPECT_EQ(FromUtf8("\xD0"), "?");  // cut sequence
}

TEST(Cp866, UpperStr) {
  struct Case {
    const char* in;
    bool cyr;
    const char* out;
  };
  const Case cases[] = {
      {"baza\\ats.dbf", false, "BAZA\\ATS.DBF"},
      {"абвпрсяё", false, "абвпрсяё"},
      {"абвпрсяё z", true, "АБВПРСЯё Z"},
  };
  for (const auto& c : cases) {
    // UpperStr works on CP866 bytes in place, and ё stays lower case even with cyr set.
    std::string s = FromUtf8(c.in);
    UpperStr(s, c.cyr);
    EXPECT_EQ(ToUtf8(s), c.out) << c.in;
  }
}

// The tariff file: costs worked out by hand for prefixes that overlap,
// intervals, free seconds, a minute exactly, zero-length and incoming calls
// and numbers without a tariff; and the lines it refuses, with their number.
#include "stncalls/tariffs.h"

#include <gtest/gtest.h>

#include "text/cp866.h"

namespace kvt::stncalls {
namespace {

const char kFile[] =
    "# currency: руб\n"
    "# prefix;name;price per minute;first interval s;next interval s;free s\n"
    "8;Междугородные;12.50;60;60;0\n"
    "\n"
    "89;Мобильные;3.20;60;1;3\n"
    "890;Справочные;0.0125;1;1;0\r\n"
    " 7 ; Местные ; 0,50 ; 180 ; 60 ; 10 \n";

TEST(TariffFile, CostsAsWorkedOutByHand) {
  Tariffs t;
  std::string reason;
  ASSERT_TRUE(t.Parse(kFile, reason)) << reason;
  EXPECT_EQ(t.Currency(), "руб");
  struct Case {
    const char* Number;
    int Seconds;
    int64_t Kopecks;
    const char* Tariff;  // nullptr: incoming; "" no tariff
  };
  const Case cases[] = {
      {"8495123", 60, 1250, "Междугородные"},  // a minute exactly
      {"8495123", 61, 2500, "Междугородные"},  // a second into the next interval
      {"8495123", 1, 1250, "Междугородные"},   // the first interval is billed whole
      {"8495123", 0, 0, "Междугородные"},      // a zero-length call costs nothing
      {"8", 120, 2500, "Междугородные"},       // the number is the prefix itself
      {"89161234567", 3, 0, "Мобильные"},      // free seconds, the longer prefix wins over 8
      {"89161234567", 4, 320, "Мобильные"},    // past them the whole call is billed
      {"89161234567", 61, 325, "Мобильные"},   // 61 s of 3.20 a minute: 325.33 kopecks
      {"89161234567", 90, 480, "Мобильные"},   // per second after the first minute
      {"8901", 100, 2, "Справочные"},          // 2.08 kopecks
      {"8901", 24, 1, "Справочные"},           // 0.5 kopecks rounds up, once per call
      {"8901", 23, 0, "Справочные"},           // 0.479 kopecks rounds down
      {"71234", 10, 0, "Местные"},             // free
      {"71234", 11, 150, "Местные"},           // three minutes first
      {"71234", 181, 200, "Местные"},          // then whole minutes
      {"", 3600, 0, nullptr},                  // incoming
      {"5551234", 60, 0, ""},                  // no prefix matches
      {";<=8", 60, 0, ""},                     // codes 11-15 are not digits of a prefix
  };
  for (const Case& c : cases) {
    const CallCost cost = t.Cost(c.Number, c.Seconds);
    SCOPED_TRACE(std::string(c.Number) + " " + std::to_string(c.Seconds));
    EXPECT_EQ(cost.Minor, c.Kopecks);
    EXPECT_EQ(cost.Priced, c.Tariff == nullptr || *c.Tariff);
    EXPECT_EQ(cost.By ? cost.By->Name : std::string(c.Tariff ? "" : "-"), c.Tariff ? c.Tariff : "-");
  }
  EXPECT_EQ(Money(325), "3.25");
  EXPECT_EQ(Money(2713246, ','), "27132,46");
  EXPECT_EQ(Money(5), "0.05");
}

TEST(TariffFile, CodePage866ReadsLikeUtf8) {
  Tariffs utf8, cp866;
  std::string reason;
  ASSERT_TRUE(utf8.Parse(kFile, reason)) << reason;
  ASSERT_TRUE(cp866.Parse(text::FromUtf8(kFile), reason)) << reason;
  EXPECT_EQ(cp866.Currency(), "руб");
  ASSERT_NE(cp866.Match("89"), nullptr);
  EXPECT_EQ(cp866.Match("89")->Name, utf8.Match("89")->Name);
}

TEST(TariffFile, ABadLineIsRefusedWithItsNumberAndWhy) {
  struct Case {
    const char* Line;
    const char* Why;
  };
  const Case cases[] = {
      {"8;Междугородные;12.50;60;60", "5 полей"},
      {"8a;Междугородные;12.50;60;60;0", "префикс \"8a\""},
      {";Все;12.50;60;60;0", "префикс \"\""},
      {"89;Снова;1;60;60;0", "префикс 89 уже задан выше"},
      {"7;Местные;1.23456;60;60;0", "цена \"1.23456\""},
      {"7;Местные;12.5.0;60;60;0", "цена \"12.5.0\""},
      {"7;Местные;-1;60;60;0", "цена \"-1\""},
      {"7;Местные;1;0;60;0", "первый интервал \"0\""},
      {"7;Местные;1;60;;0", "следующий интервал \"\""},
      {"7;Местные;1;60;60;-3", "бесплатные секунды \"-3\""},
  };
  for (const Case& c : cases) {
    Tariffs t;
    std::string reason;
    EXPECT_FALSE(t.Parse(std::string("# currency: руб\n\n89;Мобильные;3.20;60;1;3\n") + c.Line + "\n", reason));
    EXPECT_EQ(reason.rfind("строка 4: ", 0), 0u) << reason;
    EXPECT_NE(reason.find(c.Why), std::string::npos) << reason;
  }
  Tariffs t;
  std::string reason;
  EXPECT_FALSE(t.Load("/no/such/tariffs.txt", reason));
  EXPECT_NE(reason.find("/no/such/tariffs.txt"), std::string::npos);
}

}  // namespace
}  // namespace kvt::stncalls

// The three output forms of the same differences: text lines and summary,
// CSV with quoting, JSON with escapes; and the summary of no difference.
#include "stndiff/output.h"

#include <gtest/gtest.h>

#include "text/cp866.h"

namespace kvt::stndiff {
namespace {

// Three differences despite the name, in the program's code page by way of _cp, while the expected
// texts are UTF-8. The first has no column and a comma in its row; the last has no old value and
// the new value 12"3\.
const Differences kTwo = {
    {"Временные параметры"_cp, "T10 Продолж. вызова (заказ,будильник)"_cp, "", "4", "5"},
    {"Установки АЛ"_cp, "25", "Разрешение режима 'Не беспокоить'"_cp, "0", "1"},
    {"Параметры СЛ"_cp, "01+", "Буфер дополнительного набора"_cp, "", "12\"3\\"},
};

TEST(Output, TextTellsEachDifferenceAndCounts) {
  // An empty column is dropped together with its colon, and an empty old value prints as (нет).
  // Quote and backslash pass through unescaped.
  EXPECT_EQ(RenderText(kTwo),
            "Временные параметры: T10 Продолж. вызова (заказ,будильник): 4 -> 5\n"
            "Установки АЛ: 25: Разрешение режима 'Не беспокоить': 0 -> 1\n"
            "Параметры СЛ: 01+: Буфер дополнительного набора: (нет) -> 12\"3\\\n"
            "Различий: 3 в таблицах: 3\n");
  EXPECT_EQ(RenderText({}), "Различий нет\n");
}

TEST(Output, CsvQuotesWhatNeedsIt) {
  // Empty fields stay bare. The backslash is not doubled, only the quote is.
  EXPECT_EQ(RenderCsv(kTwo),
            "table,row,column,old,new\n"
            "Временные параметры,\"T10 Продолж. вызова (заказ,будильник)\",,4,5\n"
            "Установки АЛ,25,Разрешение режима 'Не беспокоить',0,1\n"
            "Параметры СЛ,01+,Буфер дополнительного набора,,\"12\"\"3\\\"\n");
  EXPECT_EQ(RenderCsv({}), "table,row,column,old,new\n");
}

TEST(Output, JsonEscapesAndCounts) {
  // One element is enough here: it holds both characters JSON must escape.
  EXPECT_EQ(RenderJson({kTwo[2]}),
            "{\"differences\": [\n  {\"table\": \"Параметры СЛ\", \"row\": \"01+\", \"column\": \"Буфер "
            "дополнительного набора\", \"old\": \"\", \"new\": \"12\\\"3\\\\\"}\n], \"count\": 1, \"tables\": 1}\n");
  EXPECT_EQ(RenderJson({}), "{\"differences\": [], \"count\": 0, \"tables\": 0}\n");
}

}  // namespace
}  // namespace kvt::stndiff

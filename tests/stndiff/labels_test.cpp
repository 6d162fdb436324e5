// Names taken from the editors: titles without their brackets, and the
// trunk-line grid's column names read off its caption, broken words joined.
#include "stndiff/labels.h"

#include <gtest/gtest.h>

#include "stnprog/editors/edit_labels.h"
#include "text/cp866.h"

namespace kvt::stndiff {
namespace {

TEST(Labels, TitlesLoseTheirBracketsAndBlanks) {
  EXPECT_EQ(TitleName(stnprog::kVrTitle), "Временные параметры"_cp);
  EXPECT_EQ(TitleName(stnprog::kAlarmTitle), "Номера охранной сигнализации"_cp);
  EXPECT_EQ(TitleName(stnprog::DirectionTitle(0, stnprog::kDirectionItems[0])), "Наведение СЛ1"_cp);
}

TEST(Labels, TrunkColumnsAreNamedByTheWordsOverThem) {
  const std::vector<std::string> expected = {
      "Городской номер"_cp,
      "L",
      "ЗАПРЕТ исходящей связи Общий"_cp,
      "ЗАПРЕТ исходящей связи через '9'"_cp,
      "ЗАПРЕТ Откл. через Т27"_cp,
      "Режим 'Факс'"_cp,
      "Запрет тарификации вход. разговоров"_cp,
      "Выход в межгород для ГАТС"_cp,
      "Тип СЛ"_cp,
      "Буфер дополнительного набора"_cp,
  };
  EXPECT_EQ(TrunkColumnNames(), expected);
  EXPECT_EQ(CaptionColumnNames(stnprog::kSlCaption), expected) << "the column list's names are the caption's words";
}

// A caption of two rows: a cell over two columns names both, a rule row
// names nothing.
TEST(Labels, ACaptionCellOverSeveralColumnsNamesEach) {
  const char* const caption[] = {"  Вид- │ все  "_cp, "  ом   ├──┬───"_cp, "  один │ab│cde"_cp, "───────┼──┼───"_cp,
                                 ""};
  EXPECT_EQ(CaptionColumnNames(caption), (std::vector<std::string>{"Видом один"_cp, "все ab"_cp, "все cde"_cp}));
}

}  // namespace
}  // namespace kvt::stndiff

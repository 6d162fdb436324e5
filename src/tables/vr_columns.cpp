#include "tables/vr_columns.h"

#include "link/protocol.h"
#include "tables/vr_tbl.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

namespace p = link::protocol;

// A column of a text the row has, written in the file after `lead` at
// `column` (nowhere for TimerFileForm::None), part of the row's name in
// comparisons when `namesRow`.
constexpr TimerColumn RowText(const char* (*text)(int), const char* header, int width, TimerFileForm file, int column,
                              const char* lead, bool namesRow) {
  return {.Field = {.RowText = text},
          .File = {.Form = file, .Column = column, .Width = width, .Lead = lead},
          .Grid = {.Header = header, .Width = width},
          .NamesRow = namesRow};
}

const TimerColumn kColumns[] = {
    RowText(&VrTbl::Name, "Пара-;метр"_cp, 3, TimerFileForm::Name, 0, "", true),
    {.Field = {.GetValue = [](const Timer& t) { return t.Value; },
               .SetValue = [](Timer& t, int16_t v) { t.Value = v; }},
     .Record = {.Form = TimerRecordForm::Steps,
                .Request = p::kTimerValues,
                .Shift = p::timer::kDurationShift,
                .Bits = p::timer::kDurationBits},
     .File = {.Form = TimerFileForm::Number, .Column = 13, .Width = 2, .Lead = " "},
     .Grid = {.Header = ";Установка"_cp,
              .Width = 2,
              .Template = "%%",
              .Number = true,
              .Editable = true,
              .ShowZero = true,  // a timer loaded as 0 reads "0" until the user changes it
              .Check = TimerCheck::Steps},
     .Label = ""},
    RowText(&VrTbl::UnitText, "Еди-;ница"_cp, 6, TimerFileForm::None, 0, "", false),
    {.Field = {.GetValue = [](const Timer& t) { return t.Default; },
               .SetValue = [](Timer& t, int16_t v) { t.Default = v; }},
     .Record = {.Form = TimerRecordForm::Bits,
                .Request = p::kTimerSteps,
                .Shift = p::timer::kDefaultShift,
                .Bits = p::timer::kDefaultBits},
     .Grid = {.Header = "Умол-;чание"_cp, .Width = 2, .Number = true}},
    RowText(&VrTbl::Description, "Краткое описание параметра"_cp, 40, TimerFileForm::Text, 18, " - ", true),
    // The step length, which the grid shows as the row's unit text.
    {.Field = {.GetValue = [](const Timer& t) { return t.Unit; }, .SetValue = [](Timer& t, int16_t v) { t.Unit = v; }},
     .Record = {.Form = TimerRecordForm::Bits,
                .Request = p::kTimerSteps,
                .Shift = p::timer::kStepShift,
                .Bits = p::timer::kStepBits},
     .File = {.Form = TimerFileForm::StepLength, .Column = 4, .Width = 8, .Lead = " "},
     .Grid = {.Width = 0}},
};

}  // namespace

std::span<const TimerColumn> TimerColumns() { return kColumns; }

}  // namespace kvt::stnprog

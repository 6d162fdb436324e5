// A timer as one record, and the timer table's columns described once: each
// column's field, its place in the exchange's slot, in the parameter file's
// line and in the editor's grid, the versions that carry it and its name in
// comparisons. The record codec, the file section, the editor and stndiff all
// go by this list, so a column is added in one place.
#pragma once

#include <cstdint>
#include <span>

#include "tables/version.h"

namespace kvt::stnprog {

// One timer: its step length (quarter seconds), its steps and the
// exchange's default steps.
struct Timer {
  int16_t Unit = 0, Value = 0, Default = 0;
};

// A column's field: a number of the timer's record, or a text the timer's
// row has whatever the table holds (its name, its step length as shown, its
// description); a column has one of the two.
struct TimerField {
  int16_t (*GetValue)(const Timer&) = nullptr;
  void (*SetValue)(Timer&, int16_t) = nullptr;
  const char* (*RowText)(int row) = nullptr;
};

// How a record's 16-bit slot of the row holds a column: as bits, or as a
// duration in eighths of a second, the steps times the row's step length
// times 2 (kept when the step length is 0).
enum class TimerRecordForm { None, Bits, Steps };
// How the parameter file's line holds it: the row's name (a line of another
// name is noted as damaged), a step length as "mm:ss:cc" (minutes, seconds,
// hundredths; written only), a number of at least Width digits, or a text
// (written only).
enum class TimerFileForm { None, Name, StepLength, Number, Text };
// What the editor's cell accepts: any, or steps from 1 to 10 that fit the
// row's slot.
enum class TimerCheck { None, Steps };

struct TimerColumn {
  TimerField Field{};
  struct {
    TimerRecordForm Form = TimerRecordForm::None;
    uint8_t Request = 0;  // the record's request (link::protocol::kTimerSteps or kTimerValues)
    int Shift = 0;        // the lowest bit in the slot
    int Bits = 0;
  } Record{};
  struct {
    TimerFileForm Form = TimerFileForm::None;
    // The line holds the columns by Column, each after its Lead; Column is
    // where a reader finds it when the columns before it have their Width.
    int Column = 0;
    int Width = 0;
    const char* Lead = "";
  } File{};
  struct {
    const char* Header = "";
    int Width = 1;                   // 0: not in the grid
    const char* Template = nullptr;  // nullptr: "?" over the width
    bool Number = false;             // an integer cell, else a text cell
    bool Editable = false;
    bool ShowZero = false;  // an integer cell shows 0 as "0"
    TimerCheck Check = TimerCheck::None;
  } Grid{};
  // The versions whose records and file carry the column; nullptr: all.
  bool (Version::*Carried)() const = nullptr;
  // Its name where tables are compared: nullptr for a column not compared,
  // "" for the row's one value.
  const char* Label = nullptr;
  // Its row text is part of the row's name where tables are compared (the
  // texts of such columns, in the list's order).
  bool NamesRow = false;

  bool CarriedBy(Version v) const { return !Carried || (v.*Carried)(); }
  // The largest number the column's bits hold.
  int Mask() const { return (1 << Record.Bits) - 1; }
  // The most steps of `unit` quarter seconds its bits hold as a duration.
  int StepsFitting(int unit) const { return unit > 0 ? Mask() / (2 * unit) : Mask(); }
  // The largest number the file may give it: what its bits hold, for steps
  // those of the shortest step (a quarter second).
  int Largest() const { return Record.Form == TimerRecordForm::Steps ? StepsFitting(1) : Mask(); }
};

// The timer table's columns, those of the editor's grid in its order.
std::span<const TimerColumn> TimerColumns();

}  // namespace kvt::stnprog

// The station table of the billing form: one row a station with its number,
// its type and its sorting, opened just below and right of the cursor.
#pragma once

#include "common/colors.h"

namespace kvt::kvtcfg {

// Edits the types and sortings of count stations (1..99) from the station
// letters of the line-5 buffer. When the user saves the table, the letters are
// rebuilt from it (the buffer's text ending after the last station) and the
// result is true; otherwise the buffer is left as it was.
bool RunStationTable(int count, char* stationsBuf, const common::ColorSets& colors);

// The cell editors. The type: a pick list of "A", "B" and "C" (Esc keeps the
// cell). The sorting: always "N" for a station of type "A", otherwise a pick
// list of the two sortings.
void EditStationType(char* cell, const common::ColorSets& colors);
void EditSorting(char* cell, const char* typeCell, const common::ColorSets& colors);

}  // namespace kvt::kvtcfg

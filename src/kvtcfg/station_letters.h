// The station letters of settings line 5 and the station table's cells: the
// type is the letter in capitals, the sorting "P" (by program numbers) for a
// small letter and "N" (by hardware numbers) for a capital.
#pragma once

namespace kvt::kvtcfg {

// Sorting cell of a station letter.
char SortOf(char letter);
// Station letter from the type and sorting cells: "P" makes it small, "N" a
// capital, anything else leaves it; no type at all becomes a blank.
char LetterOf(char type, char sort);

}  // namespace kvt::kvtcfg

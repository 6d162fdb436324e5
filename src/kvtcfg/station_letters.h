// The station letters of settings line 5 and the station table's cells: the
// type cell holds the letter, the sorting cell "P" (by program numbers) for a
// small letter and "N" (by hardware numbers) for any other.
#pragma once

namespace kvt::kvtcfg {

// Sorting cell of a station letter.
char SortOf(char letter);
// Station letter from the type and sorting cells: "P" makes it small, "N" a
// capital, anything else leaves it; no type at all becomes a blank.
char LetterOf(char type, char sort);

// The cells of n stations from the letters (a zero-terminated text; stations
// beyond its end get no type and the sorting "N"). types and sorts are n rows
// of one character each.
void LoadStations(const char* letters, int n, char* const* types, char* const* sorts);
// The n letters rebuilt from the cells, the text ending after them (letters
// has room for n + 1 characters).
void StoreLetters(char* letters, int n, const char* const* types, const char* const* sorts);

}  // namespace kvt::kvtcfg

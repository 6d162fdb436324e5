/*
 * Splits each station letter into a type cell and a sorting cell and joins them again, the
 * letter's case carrying the sorting. LoadStations fills the cells and StoreLetters rebuilds the
 * text from them: "aB" becomes a/P and B/N, and unedited cells give "aB" back.
 */
#include "kvtcfg/station_letters.h"

#include <cctype>
#include <cstring>

namespace kvt::kvtcfg {

namespace {

bool Latin(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

char SortOf(char letter) { return Latin(letter) && std::islower(static_cast<unsigned char>(letter)) ? 'P' : 'N'; }

char LetterOf(char type, char sort) {
  if (type == '\0') return ' ';
  if (!Latin(type)) return type;
  if (sort == 'P') return static_cast<char>(std::tolower(static_cast<unsigned char>(type)));
  if (sort == 'N') return static_cast<char>(std::toupper(static_cast<unsigned char>(type)));
  return type;
}

void LoadStations(const char* letters, int n, char* const* types, char* const* sorts) {
  const int stored = static_cast<int>(std::strlen(letters));
  for (int i = 0; i < n; ++i) {
    // The text is not read past its end: "Ab" with n = 3 gives the third station an empty type and
    // "N", which LetterOf later turns into a blank.
    const char letter = i < stored ? letters[i] : '\0';
    types[i][0] = letter;
    types[i][1] = '\0';
    sorts[i][0] = SortOf(letter);
    sorts[i][1] = '\0';
  }
}

void StoreLetters(char* letters, int n, const char* const* types, const char* const* sorts) {
  for (int i = 0; i < n; ++i) letters[i] = LetterOf(types[i][0], sorts[i][0]);
  letters[n] = '\0';
}

}  // namespace kvt::kvtcfg

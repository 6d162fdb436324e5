#include "kvtcfg/station_letters.h"

#include <cctype>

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

}  // namespace kvt::kvtcfg

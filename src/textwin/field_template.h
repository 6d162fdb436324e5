// Input templates of form fields: one template character per position.
//   #  digit               %  digit or blank      A  letter or blank
//   F  file-name character (anything but * ? ; , = + < > | / [ ] ")
//   P  path character: a file-name character or "/"
//   Y  Y, N, y or n        ?  any character       <...>  one of the listed characters
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvt::textwin {

class FieldTemplate {
 public:
  // false for an empty template, an unknown character or an unclosed list.
  static bool Parse(std::string_view pattern, FieldTemplate& out);

  int Length() const { return static_cast<int>(positions_.size()); }
  // The character may stand at the position.
  bool Accepts(int pos, uint8_t c) const;
  // Every position of the text (of the template's length) is acceptable.
  bool Matches(std::string_view text) const;

 private:
  std::vector<std::string> positions_;  // a template character, or the characters of a list
  std::vector<bool> isList_;
};

// A CP866 letter (Latin or Cyrillic).
bool IsLetter(uint8_t c);

}  // namespace kvt::textwin

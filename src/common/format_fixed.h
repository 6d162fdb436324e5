// Numbers in the fixed-width forms of the settings lines, the forms and the
// grid's cells.
#pragma once

#include <string>

namespace kvt::common {

// A number's fixed-width text. It is a string of its own, so two of them
// never share storage, and it passes where a C text is taken for as long as
// it lives.
struct FixedText : std::string {
  using std::string::string;
  operator const char*() const { return c_str(); }
};

// Fixed-width decimal text of a real number: width characters (at most 40),
// decimals after the point, asterisks when the integer part has no room.
FixedText FormatFixed(double value, int width, int decimals);

// Decimal integer as the settings and the command line read it: leading
// blanks, optional sign, digits up to the first other character; 0 without digits.
long ReadDecimal(const char* text);

}  // namespace kvt::common

// One run of stndiff: the command line, the two sides read (the exchange
// only with the programming program's table reads), the differences printed,
// and the exit status: 0 the same, 1 different, otherwise the programming
// program's codes (2 an exchange it does not serve, 3 command line, 4 line,
// 32 an input file that cannot be read, 37 a malformed one).
#pragma once

#include <cstdio>
#include <string>

namespace kvt::stndiff {

inline constexpr int kSame = 0;
inline constexpr int kDifferent = 1;

// argv: CP866 texts. The differences go to out, messages and notes to err.
// unkept: an argument (UTF-8) that has no CP866 form, or empty; such an
// argument is refused (code 3), as it would name another file.
int RunStndiff(int argc, const char* const* argv, std::FILE* out, std::FILE* err, const std::string& unkept = {});

}  // namespace kvt::stndiff

/*
 * Converts the arguments to CP866 and owns the texts that Argv points into.
 */
#include "common/program_args.h"

#include <cctype>

#include "text/terminal_charset.h"

namespace kvt::common {

ProgramArgs::ProgramArgs(int argc, const char* const* argv) {
  for (int i = 0; i < argc; ++i) {
    texts_.emplace_back();
    if (text::FromTerminalExact(argv[i], texts_.back())) continue;
    if (unkept_.empty()) unkept_ = argv[i];
    allUnkept_.emplace_back(argv[i]);
  }
  // Pointers are taken only once texts_ is complete: growing the vector can move its strings and
  // leave earlier pointers dangling.
  for (const std::string& t : texts_) argv_.push_back(t.c_str());
  argv_.push_back(nullptr);
}

std::string ProgramArgs::UnkeptOption(char letter) const {
  for (const std::string& a : allUnkept_)
    if (a.size() >= 2 && (a[0] == '/' || a[0] == '-') && std::tolower(static_cast<unsigned char>(a[1])) == letter)
      return a;
  return "";
}

}  // namespace kvt::common

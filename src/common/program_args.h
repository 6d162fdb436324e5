// The command line as the programs read it: arguments arrive in the user's
// charset (the terminal's, as the locale names it) and the programs work in
// CP866.
#pragma once

#include <string>
#include <vector>

namespace kvt::common {

class ProgramArgs {
 public:
  ProgramArgs(int argc, const char* const* argv);
  ProgramArgs(const ProgramArgs&) = delete;
  ProgramArgs& operator=(const ProgramArgs&) = delete;

  int Argc() const { return static_cast<int>(texts_.size()); }
  // CP866 texts, ending with a null pointer as argv does.
  const char* const* Argv() const { return argv_.data(); }
  // The first argument (as given, in the user's charset) with characters code page 866
  // lacks; empty when every argument has its CP866 form.
  const std::string& Unkept() const { return unkept_; }
  // The first argument of option /x or -x (`letter`, either case) with
  // characters code page 866 lacks; empty when there is none.
  std::string UnkeptOption(char letter) const;

 private:
  std::vector<std::string> texts_;
  std::string unkept_;
  std::vector<std::string> allUnkept_;
  std::vector<const char*> argv_;
};

}  // namespace kvt::common

#include "common/program_args.h"

#include "text/terminal_charset.h"

namespace kvt::common {

ProgramArgs::ProgramArgs(int argc, const char* const* argv) {
  for (int i = 0; i < argc; ++i) {
    texts_.emplace_back();
    if (!text::FromTerminalExact(argv[i], texts_.back()) && unkept_.empty()) unkept_ = argv[i];
  }
  for (const std::string& t : texts_) argv_.push_back(t.c_str());
  argv_.push_back(nullptr);
}

}  // namespace kvt::common

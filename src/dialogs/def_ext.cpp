// File-name normalisation.
#include <cstring>

#include "dialogs/dialogs.h"

namespace kvt::dialogs {

std::string AddDefExt(std::string_view source, std::string_view defExt) {
  std::string name(source);
  // For a name of blanks alone the search gives npos, and npos + 1 is 0, so the whole name is
  // erased.
  name.erase(name.find_last_not_of(' ') + 1);
  auto sep = name.find_last_of("\\/");
  // Only the last component counts: a full stop in a directory name does not pass for an
  // extension.
  std::string_view last = std::string_view(name).substr(sep == std::string::npos ? 0 : sep + 1);
  if (last.find('.') == std::string_view::npos && !defExt.empty()) {
    if (defExt.front() != '.') name += '.';
    name += defExt;
  }
  UpperStr(name, false);
  return name;
}

void AddDefExt(char* dest, std::size_t destSize, const char* source, const char* defExt) {
  if (destSize == 0) return;
  // The result is built apart from both buffers, so dest may be source.
  std::string name = AddDefExt(source ? source : "", defExt ? defExt : "");
  std::size_t n = std::min(name.size(), destSize - 1);
  std::memcpy(dest, name.data(), n);
  dest[n] = '\0';
}

}  // namespace kvt::dialogs

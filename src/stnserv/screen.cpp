/*
 * Windows need a terminal on both input and output, and a TERM that is neither empty nor "dumb".
 */
#include "stnserv/screen.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace kvt::stnserv {

bool HaveScreen() {
  const char* term = std::getenv("TERM");
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && term && *term && std::strcmp(term, "dumb") != 0;
}

}  // namespace kvt::stnserv

#include "stncalls/messages.h"

#include <cstdio>

#include "text/cp866.h"
#include "text/terminal_charset.h"

namespace kvt::stncalls {

void Tell(const std::string& utf8) { std::fprintf(stderr, "stncalls: %s\n", utf8.c_str()); }

std::string Shown(const std::string& cp866) { return text::ToTerminal(cp866); }

}  // namespace kvt::stncalls

// The service program's usage text, shown for a command-line error.
#pragma once

namespace kvt::stnserv {

const char* UsageText();

}  // namespace kvt::stnserv

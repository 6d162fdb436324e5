// The service program's usage text, shown for a command-line error.
#pragma once

namespace kvt::stnserv {

const char* UsageText();

// What --help prints after the usage text: the options the usage text does
// not list, and where the ports are.
const char* HelpMore();

}  // namespace kvt::stnserv

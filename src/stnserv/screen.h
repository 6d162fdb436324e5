// Whether the program's windows can be shown: it runs on a terminal.
#pragma once

namespace kvt::stnserv {

bool HaveScreen();

}  // namespace kvt::stnserv

// Placeholder until the text-window toolkit is in the tree: no window opens.
#include "stnserv/status_window.h"

namespace kvt::stnserv {

bool ShowStatusWindow(const std::string&, bool) { return false; }

}  // namespace kvt::stnserv

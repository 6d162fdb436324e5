// The editor of the direction tables: ten rows of up to six extensions for
// one trunk line or the intercom.
#pragma once

#include "stnprog/stnprog.h"

namespace kvt::stnprog {

// Edits direction table t (0-5 trunk lines 1-6, NavTbl::kIntercom the
// intercom); itemText is the sub-menu item that chose it, named in the title.
void EditNav(Stnprog& p, int t, const char* itemText);

// The cell check: blank, or an extension 20 .. 19 + extensions; otherwise
// the message box says the range and the entry is refused (non-zero).
int CheckNavCell(const std::string& text, int extensions, const common::BoxColors& message);

}  // namespace kvt::stnprog

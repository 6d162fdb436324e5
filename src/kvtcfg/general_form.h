// The general settings form: port and interrupt, station parameter file,
// screen mode, extra check and type of the call data.
#pragma once

#include <string>

#include "kvtcfg/kvt_cfg.h"

namespace kvt::kvtcfg {

void RunGeneralForm(KvtCfg& k);

// The field checks (0 accepts, else the cursor stays in the field).
// Port 1 to 4, else a message.
int CheckPort(std::string& text, const common::ColorSets& colors);
// Blank, 0, 3 or 4: the pick list of interrupt choices replaces it (Esc keeps
// it) and the field is accepted; anything else: a message.
int CheckInterrupt(std::string& text, const common::ColorSets& colors);

}  // namespace kvt::kvtcfg

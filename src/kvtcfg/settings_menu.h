// The settings menu: the general and the billing form, and the way out.
#pragma once

#include "kvtcfg/kvt_cfg.h"

namespace kvt::kvtcfg {

// Fills the form buffers, runs the menu until "Выход" or Esc and, when a form
// was completed, copies the buffers into the settings lines. false on a
// toolkit failure (error 7 at "Kvt_cfg"; the lines stay as they were read).
bool RunSettingsMenu(KvtCfg& k);

}  // namespace kvt::kvtcfg

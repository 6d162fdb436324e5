// The settings editor's run: start-up, the settings menu and the exit routine.
#pragma once

#include "kvtcfg/kvt_cfg.h"

namespace kvt::kvtcfg {

// Steps before the menu: error table, command line (its errors forgotten),
// /i:, settings, colours, screen and main frame. false when the screen or the
// frame failed (the error is set).
bool StartKvtCfg(KvtCfg& k, int argc, const char* const* argv);

// The whole run; ends the process through the exit routine.
[[noreturn]] void RunKvtCfg(KvtCfg& k, int argc, const char* const* argv);

// The exit routine's first step: the settings file is written when a line was
// changed. A write that fails keeps the old file and becomes the error to
// report, unless an error is already waiting to be reported.
bool SaveSettings(KvtCfg& k);

// The exit routine: save, report the error (but 0 and 2), end with the code.
[[noreturn]] void ExitKvtCfg();

// A toolkit failure of the editor: error 7 at "Kvt_cfg", then the exit routine.
[[noreturn]] void FailToolkit();

}  // namespace kvt::kvtcfg

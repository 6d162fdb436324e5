// The settings editor's usage text, printed for --help (the editor has no
// command-line error: every other option starts it).
#pragma once

namespace kvt::kvtcfg {

const char* UsageText();

}  // namespace kvt::kvtcfg

// What the terminal sends, as the BIOS key codes the programs read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvt::textwin::term {

// Escape sequences of the common terminals (xterm, rxvt, the Linux console,
// tmux) defined at start, so keys that the terminal description lacks (Ctrl
// with the cursor keys above all) still arrive as one key.
struct KeySequence {
  const char* sequence;
  uint16_t code;
};
extern const KeySequence kExtraSequences[];
extern const std::size_t kExtraSequenceCount;

// An ncurses function-key code (KEY_*), 0 for keys the programs do not know.
uint16_t FromCursesKey(int key);
// A typed character (Unicode, control characters included), 0 when it has no
// key code (a character code page 866 lacks).
uint16_t FromTypedChar(char32_t ch);

}  // namespace kvt::textwin::term

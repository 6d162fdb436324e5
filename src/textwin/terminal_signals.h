// Gives the terminal back when a terminating signal (signals/terminating.h)
// ends the program while the screen runs: the terminal modes of the
// shell and the bytes that leave the screen mode are put back before the
// signal takes its default course. A program that handles the signal itself
// keeps the screen; it ends it on its own way out.
#pragma once

#include <termios.h>

#include <string>

namespace kvt::textwin::term {

// Notes the program's own handling of the signals; called before the
// terminal library starts, whose handlers the restore then replaces.
void NoteSignalHandlers();
// Installs the restore: the terminal modes to put back and the bytes that
// leave the screen mode.
void ArmSignalRestore(int fd, const termios& shell, std::string leaveBytes);
void DisarmSignalRestore();

}  // namespace kvt::textwin::term

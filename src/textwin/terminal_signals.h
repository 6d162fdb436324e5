// Gives the terminal back when a terminating signal (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT) ends the program while the screen runs: the terminal modes of the
// shell and the bytes that leave the screen mode are put back before the
// signal takes its default course. A program that handles the signal itself
// keeps the screen; it ends it on its own way out.
#pragma once

#include <termios.h>

#include <string>

namespace kvt::textwin::term {

void ArmSignalRestore(int fd, const termios& shell, std::string leaveBytes);
void DisarmSignalRestore();

}  // namespace kvt::textwin::term

// The service program from its main routine on: its program-wide objects
// and the run. The program's executable calls it, and so does its test build
// (tests/tools/stnserv_hurried.cpp).
#pragma once

namespace kvt::stnserv {

// Runs stnserv on the process's arguments; never returns.
[[noreturn]] void StnservMain(int argc, char** argv);

}  // namespace kvt::stnserv

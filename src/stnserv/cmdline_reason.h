// Which argument of a refused command line was wrong, and what it takes.
#pragma once

#include <string>

namespace kvt::stnserv {

// The reason (CP866) for a command line the parser refused; empty when the
// user only asked for the usage text (/?). argv texts are CP866.
std::string CmdLineReason(int argc, const char* const* argv);

// The reason for an option whose value was refused ("/b:7"): what it takes.
std::string ValueReason(const std::string& arg);

// The last argument of the option letter (upper case) as typed ("/n1"), or
// `otherwise` when there is none.
std::string LastOption(int argc, const char* const* argv, char letter, const std::string& otherwise);

// Tells the reason on standard error when there is one.
void TellCmdLineReason(int argc, const char* const* argv);

}  // namespace kvt::stnserv

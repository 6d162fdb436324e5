// Faults the virtual exchange can put on its answers to chosen requests.
#pragma once

#include <string>

namespace kvt::sim {

enum class FaultKind {
  Checksum,    // the answer's checksum is off by one
  Silence,     // no answer
  NonEmpty,    // an empty answer (acknowledgement) carries one data byte
  Stray,       // two stray bytes go out before the answer
  Cut,         // only the first half of the answer goes out
  LengthOnly,  // only the length byte goes out, then silence
  Vanish,      // the exchange disappears (the pseudo-terminal is closed)
  Lost,        // the request is lost on the line: logged, neither carried out nor answered
};

struct FaultRule {
  FaultKind Kind = FaultKind::Silence;
  int Command = -1;  // request code (0x4001 for the two-byte one), -1 = any
  int From = 1;      // the first matching request it applies to, counting from 1
  int Count = 1;     // how many matching requests in a row, 0 = all from From on
  int Seen = 0;      // matching requests so far

  // Counts a request; true when the fault applies to it.
  bool Matches(int command);
};

// "KIND:CMD[:FROM[:COUNT]]", CMD hexadecimal or "any": e.g. "checksum:03",
// "silence:any:1:0", "nonempty:89:2".
bool ParseFaultRule(const std::string& text, FaultRule& out);
const char* FaultName(FaultKind kind);

}  // namespace kvt::sim

/*
 * Turns fault texts into rules and counts requests against them. One table serves both the parser
 * and the name lookup, so a name that goes into the log can be typed back as a rule.
 */
#include "sim/faults.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace kvt::sim {

namespace {

constexpr struct {
  FaultKind kind;
  const char* name;
} kNames[] = {
    {FaultKind::Checksum, "checksum"}, {FaultKind::Silence, "silence"}, {FaultKind::NonEmpty, "nonempty"},
    {FaultKind::Stray, "stray"},       {FaultKind::Cut, "cut"},         {FaultKind::LengthOnly, "lengthonly"},
    {FaultKind::Vanish, "vanish"},     {FaultKind::Lost, "lost"},
};

// The whole text must be a number; values too big for a long saturate in strtol and then fail the
// range check.
bool ParseInt(const std::string& s, int base, long lo, long hi, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, base);
  if (*end != 0 || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

// Requests for other commands leave Seen alone. With From 2 and Count 3 the rule applies to
// matches 2, 3 and 4.
bool FaultRule::Matches(int command) {
  if (Command >= 0 && Command != command) return false;
  ++Seen;
  return Seen >= From && (Count == 0 || Seen < From + Count);
}

const char* FaultName(FaultKind kind) {
  for (const auto& n : kNames)
    if (n.kind == kind) return n.name;
  return "?";
}

bool ParseFaultRule(const std::string& text, FaultRule& out) {
  std::vector<std::string> parts;
  std::stringstream ss(text);
  for (std::string p; std::getline(ss, p, ':');) parts.push_back(p);
  if (parts.size() < 2 || parts.size() > 4) return false;
  FaultRule rule;
  bool known = false;
  for (const auto& n : kNames) {
    if (parts[0] == n.name) {
      rule.Kind = n.kind;
      known = true;
    }
  }
  if (!known) return false;
  if (parts[1] == "any")
    rule.Command = -1;
  else if (!ParseInt(parts[1], 16, 0, 0xFFFF, rule.Command))
    return false;
  if (parts.size() > 2 && !ParseInt(parts[2], 10, 1, 1000000, rule.From)) return false;
  if (parts.size() > 3 && !ParseInt(parts[3], 10, 0, 1000000, rule.Count)) return false;
  // Copied only after every part has parsed, so a refused text leaves the caller's rule untouched.
  out = rule;
  return true;
}

}  // namespace kvt::sim

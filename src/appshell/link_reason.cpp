#include "appshell/link_reason.h"

#include <cstdio>
#include <string>

#include "link/failure.h"
#include "text/cp866.h"
#include "text/terminal_charset.h"

namespace kvt::appshell {

namespace {

std::string g_reason;  // UTF-8, written by the exit handler

void WriteReason() {
  std::fputs(g_reason.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

// The exit routine runs the step after the message and before the process
// ends (and the port is restored).
void ReportLinkReasonAtExit(const common::ErrReport& err, const link::StationLink& link) {
  if (err.Code != common::ERR_COM || link.LastFailure().Kind == link::FailureKind::None) return;
  g_reason = text::ToTerminal(link::DescribeFailure(link.LastFailure())) + "\n";
  common::AddAfterMessage(WriteReason);
}

}  // namespace kvt::appshell

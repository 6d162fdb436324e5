#include "appshell/link_reason.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "link/failure.h"
#include "text/cp866.h"

namespace kvt::appshell {

namespace {

std::string g_reason;  // UTF-8, written by the exit handler

void WriteReason() {
  std::fputs(g_reason.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

// The exit routine shows the message and then ends the process; a handler
// registered now runs after the message and before the port is restored.
void ReportLinkReasonAtExit(const common::ErrReport& err, const link::StationLink& link) {
  if (err.Code != common::ERR_COM || link.LastFailure().Kind == link::FailureKind::None) return;
  const bool first = g_reason.empty();
  g_reason = text::ToUtf8(link::DescribeFailure(link.LastFailure())) + "\n";
  if (first) std::atexit(WriteReason);
}

}  // namespace kvt::appshell

/*
 * Turns the link's last failure into terminal text.
 */
#include "appshell/link_reason.h"

#include "link/failure.h"
#include "text/terminal_charset.h"

namespace kvt::appshell {

std::string LinkReasonLine(const common::ErrReport& err, const link::StationLink& link) {
  // A recorded failure stays untold when the run ends on another code.
  if (err.Code != common::ERR_COM || link.LastFailure().Kind == link::FailureKind::None) return {};
  return text::ToTerminal(link::DescribeFailure(link.LastFailure())) + "\n";
}

}  // namespace kvt::appshell

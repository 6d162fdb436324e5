/*
 * Turns a link failure into one line of text for the user. DescribeFailure joins the port, the
 * device and the wording from WhatFailed, then adds holder, system reason and group hint only
 * where they apply.
 */
#include "link/failure.h"

#include <cstring>

#include "text/cp866.h"

namespace kvt::link {

namespace {

const char* WhatFailed(FailureKind kind) {
  switch (kind) {
    case FailureKind::None: return "";
    case FailureKind::NoDevice:
    case FailureKind::Permission:
    // Three kinds share this text; the system's reason and the group hint added by DescribeFailure
    // tell them apart.
    case FailureKind::NotOpened: return "порт не открыт"_cp;
    case FailureKind::Busy: return "порт занят другой программой"_cp;
    case FailureKind::Timeout: return "станция не ответила вовремя"_cp;
    case FailureKind::BadChecksum: return "неверная контрольная сумма ответа станции"_cp;
    case FailureKind::LineGone: return "линия к станции пропала"_cp;
    case FailureKind::UnexpectedAnswer: return "станция ответила данными вместо подтверждения"_cp;
    case FailureKind::BadRequest: return "такого запроса к станции нет"_cp;
  }
  return "";
}

}  // namespace

std::string DescribeFailure(const LinkFailure& f) {
  if (f.Kind == FailureKind::None) return {};
  std::string line = f.Port.empty() ? std::string("COM") : f.Port;
  if (!f.Device.empty()) line += " (" + f.Device + ")";
  line += std::string(": ") + WhatFailed(f.Kind);
  if (f.Kind == FailureKind::Busy && !f.Holder.empty()) line += std::string(", ") + "его держит"_cp + " " + f.Holder;
  // The line is CP866, so the system's text is converted before it is joined.
  if (f.Errno != 0) line += ": " + text::FromUtf8(std::strerror(f.Errno));
  // For COM1 on /dev/ttyS0 with EACCES the line reads "COM1 (/dev/ttyS0): порт не открыт:
  // Permission denied; " and then this hint.
  if (f.Kind == FailureKind::Permission) line += "; пользователь должен входить в группу dialout"_cp;
  return line;
}

}  // namespace kvt::link

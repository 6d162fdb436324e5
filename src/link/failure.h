// Why the line to the exchange failed, as a value: the operations keep their
// results (-1), and the link keeps the reason of the last failure for the
// program to put into its message.
#pragma once

#include <string>

namespace kvt::link {

enum class FailureKind {
  None,
  NoDevice,          // the device does not exist (or there is no such COM port)
  Permission,        // the user may not open the device
  Busy,              // another program holds the port
  NotOpened,         // the device could not be used for another reason (Errno)
  Timeout,           // the exchange did not answer in time
  BadChecksum,       // the answer's checksum was wrong
  LineGone,          // the line hung up or the device went away
  UnexpectedAnswer,  // an acknowledgement carried data
  BadRequest,        // the code asked for is no such request; nothing was sent
};

struct LinkFailure {
  FailureKind Kind = FailureKind::None;
  int Errno = 0;       // the system's error number, 0 when there is none
  std::string Port;    // "COM1"
  std::string Device;  // "/dev/ttyUSB0"; empty for a port handed in
  std::string Holder;  // Busy: the program holding the port ("PID 1234 (minicom)"), when known
};

// One line (CP866, no line end): the port, the device, what went wrong and
// the system's reason, e.g. "COM1 (/dev/ttyS0): порт не открыт: No such
// file or directory". Empty for FailureKind::None.
std::string DescribeFailure(const LinkFailure& failure);

}  // namespace kvt::link

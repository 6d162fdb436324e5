// The termios back end of Port: serial devices (/dev/ttyS*, /dev/ttyUSB*)
// and pseudo-terminals.
#pragma once

#include <memory>
#include <string>

#include "link/failure.h"
#include "link/port.h"

namespace kvt::link {

// Device of COM<index + 1>: the value of KVT_COM1..KVT_COM4 when set and not
// empty, else /dev/ttyS0../dev/ttyS3. Empty for an index outside 0-3.
std::string ComDevicePath(int index);

// Opens the device for exclusive use (flock, and TIOCEXCL where the device
// has it). When it cannot be opened or another program holds it, returns
// null and tells why in `failure` (its kind, errno and device).
std::unique_ptr<Port> OpenTermiosPort(const std::string& path, LinkFailure& failure);

}  // namespace kvt::link

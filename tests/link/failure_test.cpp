// The one-line description of a link failure.
#include "link/failure.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "text/cp866.h"

namespace kvt::link {
namespace {

TEST(LinkFailure, OneLineWithPortDeviceReasonAndErrno) {
  // Each part of the line appears only when its field is filled: no parentheses without a device,
  // no system text when errno is 0, no holder when that string is empty. A default failure gives
  // an empty line.
  const struct {
    LinkFailure failure;
    const char* line;
  } cases[] = {
      {{}, ""},
      {{FailureKind::NoDevice, ENOENT, "COM1", "/dev/ttyUSB9", ""},
       "COM1 (/dev/ttyUSB9): порт не открыт: No such file or directory"},
      {{FailureKind::Permission, EACCES, "COM2", "/dev/ttyS1", ""},
       "COM2 (/dev/ttyS1): порт не открыт: Permission denied; пользователь должен входить в группу dialout"},
      {{FailureKind::Busy, 0, "COM1", "/dev/ttyS0", ""}, "COM1 (/dev/ttyS0): порт занят другой программой"},
      {{FailureKind::Busy, 0, "COM1", "/dev/ttyS0", "PID 42 (minicom)"},
       "COM1 (/dev/ttyS0): порт занят другой программой, его держит PID 42 (minicom)"},
      {{FailureKind::Timeout, 0, "COM1", "", ""}, "COM1: станция не ответила вовремя"},
      {{FailureKind::BadChecksum, 0, "COM3", "/dev/ttyS2", ""},
       "COM3 (/dev/ttyS2): неверная контрольная сумма ответа станции"},
      {{FailureKind::LineGone, EIO, "COM1", "/dev/ttyUSB0", ""},
       "COM1 (/dev/ttyUSB0): линия к станции пропала: Input/output error"},
  };
  // The expected lines are UTF-8 literals, so the description is converted before comparing. The
  // errno wording comes from the C library, so those rows depend on its message language.
  for (const auto& c : cases) EXPECT_EQ(text::ToUtf8(DescribeFailure(c.failure)), c.line);
}

}  // namespace
}  // namespace kvt::link

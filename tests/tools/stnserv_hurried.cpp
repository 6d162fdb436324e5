// The test build of stnserv: the service program itself on a clock on which
// every wait of a tick or more passes at once (the pause after "Буфер пуст",
// the pauses while a linked exchange is asked again, the lock's retries), for
// the tests that are not about those waits. It is not installed.
#include "clock/hurried_clock.h"
#include "clock/ticks.h"
#include "stnserv/program.h"

int main(int argc, char** argv) {
  static kvt::clock::HurriedClock hurried(kvt::clock::TicksToUs(1));
  kvt::clock::Use(&hurried);
  kvt::stnserv::StnservMain(argc, argv);
}

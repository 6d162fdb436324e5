// The port-number prompt.
#include "dialogs/dialogs.h"

namespace kvt::dialogs {

int AskPort(const BoxColors& colors) {
  // One digit and its terminator, matching the length of 1 passed to AskStr; a rejected entry is
  // offered again next round.
  char port[2] = "1";
  for (;;) {
    const int r = AskStr("Введите номер порта:"_cp, port, 1, colors);
    if (r < 0) return -1;
    if (r == 1) return 0;
    if (port[0] >= '1' && port[0] <= '4') return port[0] - '0';
    AttnBox("Номер порта 1,2,3,4 или ESC"_cp, nullptr);
  }
}

}  // namespace kvt::dialogs

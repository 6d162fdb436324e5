// linkprobe: opens COM<n> (the device of KVT_COM<n>), identifies the
// exchange and prints what it reported; optionally sends more requests, but
// never one that drops a call record or writes the exchange's tables: it is
// a tool for trying a line, and the calls are billing data.
// Exit status: 0 success, 3 bad command line, 4 a failed exchange.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "link/line_memory.h"
#include "link/protocol.h"
#include "link/station_link.h"
#include "text/cp866.h"
#include "text/terminal_charset.h"

namespace {

// CP866, as every text of the suite; the terminal gets it in its charset.
const std::string kUsage =
    "Использование: linkprobe [ключи]\n"
    "Опознаёт станцию на порту и печатает, что она сообщила.\n"
    "  -n N          порт COM<N>, 1-4 (по умолчанию 1; устройство из KVT_COM<N>)\n"
    "  -s СКОРОСТЬ   скорость линии, бит/с (по умолчанию сначала линия, найденная\n"
    "                в прошлый раз (COM<N>.stnserv-line в рабочей папке), затем\n"
    "                подбор от 2400 до 19200)\n"
    "  -q IRQ        номер прерывания 0, 3, 4 (по умолчанию автоматически)\n"
    "  -r N          повторов после неудачной посылки (по умолчанию 2)\n"
    "  --repeat K    опознать K раз (каждая неудача ждёт свой тайм-аут)\n"
    "  --query HEX   после опознания послать запрос чтения HEX и напечатать ответ;\n"
    "                запрос, удаляющий запись о звонке (03), запись в станцию (80 и\n"
    "                выше) и двухбайтный не с 40-7F не посылаются\n"
    "  --clock       после опознания поставить часы станции по этому компьютеру\n"
    "  --fetch       после опознания прочитать текущую запись о звонке (запрос 02)\n"
    "                и напечатать её; она остаётся в станции\n"
    "  --help        этот текст, код завершения 0\n"
    "linkprobe никогда не удаляет записи о звонках и не меняет таблицы станции.\n"
    "Код завершения: 0 - станция ответила, 3 - командная строка или запрос\n"
    "  не посылается, 4 - связь со станцией (причина в потоке ошибок)\n"_cp;

namespace p = kvt::link::protocol;

// Requests that only read: a two-byte request (its first byte 40-7F; any
// other first byte would go out as a request of its own), and single-byte
// ones below the writes, except the one that drops the record fetched last.
bool OnlyReads(long request) {
  if (request >= 0x100) return request >> 8 >= p::kTwoByteFirst && request >> 8 <= p::kTwoByteLast;
  return request != p::kFetchNext && request < p::kWriteFlag;
}

bool ParseNumber(const char* text, long lo, long hi, long& out, int base = 0) {
  char* end = nullptr;
  out = std::strtol(text, &end, base);
  return end != text && *end == 0 && out >= lo && out <= hi;
}

void PrintAnswer(const char* what, const kvt::link::StationLink& link, int n) {
  std::printf("%s %d:", what, n);
  for (int i = 0; i < n; ++i) std::printf(" %02X", link.Buffer()[i]);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  uint8_t port = 0, retries = 0, irq = 0;
  uint16_t speed = 0;
  kvt::link::StationLink link(port, retries, irq, speed);
  long repeat = 1, query = -1;
  bool clock = false, fetch = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    long v = 0;
    const bool hasValue = i + 1 < argc;
    if (a == "-n" && hasValue && ParseNumber(argv[++i], 1, 4, v)) {
      port = static_cast<uint8_t>(v - 1);
    } else if (a == "-s" && hasValue && ParseNumber(argv[++i], 0, 65535, v)) {
      speed = static_cast<uint16_t>(v);
    } else if (a == "-q" && hasValue && ParseNumber(argv[++i], 0, 255, v)) {
      irq = static_cast<uint8_t>(v);
    } else if (a == "-r" && hasValue && ParseNumber(argv[++i], 0, 255, v)) {
      retries = static_cast<uint8_t>(v);
    } else if (a == "--repeat" && hasValue && ParseNumber(argv[++i], 1, 100000, v)) {
      repeat = v;
    } else if (a == "--query" && hasValue && ParseNumber(argv[++i], 0, 0xFFFF, v, 16)) {
      if (!OnlyReads(v)) {
        std::fprintf(
            stderr, "linkprobe: %02lX %s\n", v,
            kvt::text::ToTerminal("- запрос не посылается: он удаляет запись о звонке или пишет в станцию"_cp).c_str());
        return 3;
      }
      query = v;
    } else if (a == "--clock") {
      clock = true;
    } else if (a == "--fetch") {
      fetch = true;
    } else {
      std::fputs(kvt::text::ToTerminal(kUsage).c_str(), a == "--help" ? stdout : stderr);
      return a == "--help" ? 0 : 3;
    }
  }

  link.KeepLineIn(kvt::link::LineMemoryPath(port));
  int n = -1;
  for (long k = 0; k < repeat; ++k) n = link.Identify();
  const std::string note = link.TakeLineNote();
  if (!note.empty()) std::fprintf(stderr, "linkprobe: %s\n", kvt::text::ToTerminal(note).c_str());
  if (n < 0) {
    std::printf("identification failed\n");
    std::fprintf(stderr, "%s\n", kvt::text::ToTerminal(kvt::link::DescribeFailure(link.LastFailure())).c_str());
    return 4;
  }
  std::printf(
      "speed=%u model=%u version=%s flags=0x%02X trunks=%u extensions=%u factory=%u unit=%u pause=%u "
      "key=0x%02X day=%u time=%u irq=0x%02X length=%d name=%s\n",
      link.LineSpeed(), link.Model, link.Version.c_str(), link.StationFlags, link.Trunks, link.Extensions,
      link.FactoryNumber, link.UnitSeconds, link.BytePause, link.FrameKey, link.StationDay, link.StationTime, irq, n,
      kvt::text::ToTerminal(link.StationName).c_str());
  if (clock) {
    const int c = link.SetStationClock();
    std::printf("clock day=%u time=%u answer %d\n", link.StationDay, link.StationTime, c);
    if (c != 0) return 4;
  }
  if (query >= 0) {
    const int q = link.Query(static_cast<uint16_t>(query));
    if (q < 0) return 4;
    PrintAnswer("answer", link, q);
  }
  if (fetch) {
    const int r = link.FetchCallRecord(true);  // request 02: the record stays in the exchange
    if (r < 0) return 4;
    PrintAnswer("record", link, r);
  }
  return 0;
}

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

const char kUsage[] =
    "usage: linkprobe [options]\n"
    "  -n N          port COM<N>, 1-4 (default 1; device from KVT_COM<N>)\n"
    "  -s SPEED      fixed line speed in bit/s (default: the line found last time, kept in\n"
    "                COM<N>.stnserv-line in the working folder, then the probes 2400..19200)\n"
    "  -q IRQ        interrupt choice 0, 3, 4 (default automatic)\n"
    "  -r N          repetitions after a failed attempt (default 2)\n"
    "  --repeat K    identify K times (each failure waits its time-out)\n"
    "  --query HEX   after identifying, send the read request HEX and print the answer;\n"
    "                requests that drop a call record (03) or write (80 and up) are refused,\n"
    "                as are two-byte requests that do not start with 40-7F\n"
    "  --clock       after identifying, set the exchange's clock from this PC\n"
    "  --fetch       after identifying, read the current call record (request 02) and print it;\n"
    "                it stays in the exchange\n"
    "linkprobe never drops a call record or changes the exchange's tables.\n";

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
        std::fprintf(stderr, "linkprobe: request %02lX is refused: it drops a call record or writes to the exchange\n",
                     v);
        return 3;
      }
      query = v;
    } else if (a == "--clock") {
      clock = true;
    } else if (a == "--fetch") {
      fetch = true;
    } else {
      std::fputs(kUsage, a == "--help" ? stdout : stderr);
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

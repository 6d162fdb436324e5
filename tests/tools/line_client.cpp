// line_client: the least a program needs to say what a run of ours said to
// the exchange, for the benchmarks to set our programs against. It replays
// the requests of a request log of stnsim on the line at a fixed speed: each
// byte sent waits for its echo, each answer is read by its length, its bytes
// after the length in one read; the key
// comes from the identification's answer. With an output it also stores each
// call record that comes as a database writer does: the record appended,
// the header's count written, and the given number of syncs.
//
// Usage: line_client DEVICE SPEED REQUEST-LOG [OUTPUT RECORD-BYTES SYNCS]
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "link/frame.h"
#include "link/line_speed.h"
#include "link/protocol.h"

namespace p = kvt::link::protocol;

namespace {

constexpr int kAnswerWaitMs = 1000;

struct Request {
  uint16_t Code = 0;
  std::vector<uint8_t> Data;
};

// The requests the exchange understood, in order (probes at another speed,
// and requests it refused or lost, are left out: they never were our run's).
std::vector<Request> ReadLog(const std::string& path) {
  std::vector<Request> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string seconds, code, word;
    words >> seconds >> code;
    Request r;
    r.Code = static_cast<uint16_t>(std::strtoul(code.c_str(), nullptr, 16));
    bool plain = true;
    while (words >> word) {
      if (word.find_first_of("=@") != std::string::npos || word == "badsum" || word == "unknown")
        plain = false;
      else
        r.Data.push_back(static_cast<uint8_t>(std::strtoul(word.c_str(), nullptr, 16)));
    }
    if (plain && !code.empty()) out.push_back(r);
  }
  return out;
}

int ReadByte(int fd) {
  pollfd pfd{fd, POLLIN, 0};
  uint8_t b = 0;
  if (poll(&pfd, 1, kAnswerWaitMs) <= 0 || read(fd, &b, 1) != 1) return -1;
  return b;
}

bool Send(int fd, uint8_t byte, int pauseMs) {
  if (pauseMs) usleep(pauseMs * 1000);
  return write(fd, &byte, 1) == 1 && ReadByte(fd) == byte;  // the echo
}

// The answer's bytes after its length (data and checksum), in one read that
// the line's settings let end only once all of them came (or when the line
// stayed quiet for the time-out after one of them): one wake-up an answer.
std::vector<uint8_t> ReadAnswer(int fd) {
  const int length = ReadByte(fd);
  std::vector<uint8_t> bytes(length >= 0 ? length + 1 : 0);
  std::size_t got = 0;
  pollfd pfd{fd, POLLIN, 0};
  while (got < bytes.size() && poll(&pfd, 1, kAnswerWaitMs) > 0) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

int OpenLine(const char* device, uint32_t speed) {
  const int fd = open(device, O_RDWR | O_NOCTTY);
  termios t{};
  speed_t code{};
  if (fd < 0 || tcgetattr(fd, &t) != 0 || !kvt::link::TermiosSpeedCode(speed, code)) return -1;
  cfmakeraw(&t);
  // A read returns once it has all it asked for, or a byte time-out after
  // the last byte; a poll wakes at the first byte.
  t.c_cc[VMIN] = 255;
  t.c_cc[VTIME] = kAnswerWaitMs / 100;
  cfsetispeed(&t, code);
  cfsetospeed(&t, code);
  return tcsetattr(fd, TCSANOW, &t) == 0 ? fd : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 7) {
    std::fprintf(stderr, "usage: line_client DEVICE SPEED REQUEST-LOG [OUTPUT RECORD-BYTES SYNCS]\n");
    return 2;
  }
  const int fd = OpenLine(argv[1], static_cast<uint32_t>(std::atoi(argv[2])));
  if (fd < 0) return 1;
  const std::vector<Request> requests = ReadLog(argv[3]);
  const int out = argc == 7 ? open(argv[4], O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
  const std::vector<char> record(argc == 7 ? std::atoi(argv[5]) : 0, ' ');
  const int syncs = argc == 7 ? std::atoi(argv[6]) : 0;
  uint8_t key = 0, pause = 0;
  uint32_t stored = 0;
  for (const Request& r : requests) {
    std::vector<uint8_t> wire = (r.Code & p::kWriteFlag) && r.Code < 0x100
                                    ? kvt::link::frame::EncodeRequest(static_cast<uint8_t>(r.Code), r.Data.data(),
                                                                      static_cast<int>(r.Data.size()), key)
                                    : kvt::link::frame::EncodeCommand(r.Code);
    for (uint8_t b : wire)
      if (!Send(fd, b, pause)) return 1;
    if (r.Code == p::kSpeedProbe) {
      if (ReadByte(fd) != 0) return 1;
      continue;
    }
    const std::vector<uint8_t> answer = ReadAnswer(fd);
    if (r.Code == p::kIdentify && answer.size() > p::id::kBytePause) {
      key = answer[p::id::kKey];
      pause = answer[p::id::kBytePause] ^ key;
    }
    const bool fetch = r.Code == p::kFetchFirst || r.Code == p::kFetchNext;
    if (out < 0 || !fetch || answer.size() < static_cast<std::size_t>(p::kMinCallRecord) + 1) continue;
    ++stored;
    const uint8_t count[4] = {static_cast<uint8_t>(stored), static_cast<uint8_t>(stored >> 8),
                              static_cast<uint8_t>(stored >> 16), static_cast<uint8_t>(stored >> 24)};
    if (write(out, record.data(), record.size()) != static_cast<ssize_t>(record.size())) return 1;
    if (syncs > 1 && fdatasync(out) != 0) return 1;
    if (pwrite(out, count, sizeof count, 4) != sizeof count) return 1;
    if (syncs > 0 && fdatasync(out) != 0) return 1;
  }
  return 0;
}

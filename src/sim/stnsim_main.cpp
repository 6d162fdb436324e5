// stnsim: a virtual exchange on a pseudo-terminal. Prints the slave's path
// as the first line on standard output once it is ready, then answers
// requests until SIGTERM (or SIGINT, SIGHUP). Exit status 0, or 1 when it
// could not start, 3 for a bad command line.

#include <fcntl.h>
#include <getopt.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "link/line_speed.h"
#include "link/station_time.h"
#include "sim/pty_server.h"
#include "sim/random_tables.h"
#include "sim/sim_core.h"
#include "sim/sim_state.h"
#include "sim/station_clock.h"
#include "text/cp866.h"

namespace {

using namespace kvt::sim;

const char kHelp[] =
    "usage: stnsim [options]\n"
    "Serves a virtual exchange on a pseudo-terminal; the slave's path is the first line printed.\n"
    "\n"
    "Line:\n"
    "  --link PATH           also make a symbolic link PATH to the slave (removed at exit); a PATH\n"
    "                        that exists is refused, but for a link whose target is gone\n"
    "  --speed N             the exchange's line speed in bit/s (default 9600); it understands\n"
    "                        nothing sent at another speed\n"
    "  --no-echo             the line does not echo the bytes the PC sends\n"
    "  --log FILE            append one line per request to FILE\n"
    "  --spin                during a run, wait for bytes and their times without sleeping: steadier\n"
    "                        timing for benchmarks, at the cost of a processor kept busy\n"
    "  --fault KIND:CMD[:FROM[:COUNT]]\n"
    "                        put a fault on the answers to request CMD (hex, or \"any\"), from its\n"
    "                        FROM-th occurrence (default 1) for COUNT of them (default 1, 0 = all);\n"
    "                        KIND: checksum, silence, nonempty, stray, cut, lengthonly,\n"
    "                        vanish, lost (the request is neither carried out nor answered).\n"
    "                        Repeatable.\n"
    "Identification:\n"
    "  --model N             model code (default 1)\n"
    "  --version TEXT        software version, e.g. 9.5, 12.2 (default 12.2)\n"
    "  --flags N             flags byte; models 2 and 3: mask of linked stations (default 0, 3)\n"
    "  --trunks N            trunk lines (default 6)\n"
    "  --extensions N        extensions (default 32)\n"
    "  --key N               frame key (default 0x3C)\n"
    "  --unit-seconds N      seconds of one time unit, sent as is, 0 = 6 (default 6)\n"
    "  --byte-pause N        milliseconds the PC must wait before each byte (default 0)\n"
    "  --factory N           factory number (default 1234)\n"
    "  --name TEXT           station name sent after byte 16 (default none)\n"
    "  --id-length N         cut the identification answer to N bytes\n"
    "  --clock 'YYYY-MM-DD HH:MM:SS'  set the exchange's clock (default: this PC's local time)\n"
    "Contents:\n"
    "  --records N           generate N call records (default 20)\n"
    "  --seed N              seed of the generator (default 1)\n"
    "  --records-file FILE   load the call buffer from FILE (one hex line per record)\n"
    "  --dump-records FILE   write the call buffer as it is at start to FILE, one hex line per record\n"
    "  --busy N              the first N fetches get an empty answer (an exchange still busy)\n"
    "  --tables-seed N       fill every table with random values its records can carry, from seed N\n"
    "  --markers             every record a write may replace starts as a marker (bytes EE); the\n"
    "                        timer steps stay as they are\n"
    "  --state FILE          keep call buffer, tables and clock in FILE across runs: read at start\n"
    "                        when it exists (then it wins over --records and --records-file), written\n"
    "                        after a change once the line is quiet for 50 ms, and at exit\n"
    "  --help                this text\n"
    "Numbers may be written in decimal or as 0x hexadecimal.\n";

enum Option {
  kLink = 256,
  kSpeed,
  kNoEcho,
  kLog,
  kSpin,
  kFault,
  kModel,
  kVersion,
  kFlags,
  kTrunks,
  kExtensions,
  kKey,
  kUnitSeconds,
  kBytePause,
  kFactory,
  kName,
  kIdLength,
  kClock,
  kRecords,
  kSeed,
  kRecordsFile,
  kDumpRecords,
  kBusy,
  kTablesSeed,
  kMarkers,
  kState,
  kHelpOpt,
};

const option kOptions[] = {
    {"link", required_argument, nullptr, kLink},
    {"speed", required_argument, nullptr, kSpeed},
    {"no-echo", no_argument, nullptr, kNoEcho},
    {"log", required_argument, nullptr, kLog},
    {"spin", no_argument, nullptr, kSpin},
    {"fault", required_argument, nullptr, kFault},
    {"model", required_argument, nullptr, kModel},
    {"version", required_argument, nullptr, kVersion},
    {"flags", required_argument, nullptr, kFlags},
    {"trunks", required_argument, nullptr, kTrunks},
    {"extensions", required_argument, nullptr, kExtensions},
    {"key", required_argument, nullptr, kKey},
    {"unit-seconds", required_argument, nullptr, kUnitSeconds},
    {"byte-pause", required_argument, nullptr, kBytePause},
    {"factory", required_argument, nullptr, kFactory},
    {"name", required_argument, nullptr, kName},
    {"id-length", required_argument, nullptr, kIdLength},
    {"clock", required_argument, nullptr, kClock},
    {"records", required_argument, nullptr, kRecords},
    {"seed", required_argument, nullptr, kSeed},
    {"records-file", required_argument, nullptr, kRecordsFile},
    {"dump-records", required_argument, nullptr, kDumpRecords},
    {"busy", required_argument, nullptr, kBusy},
    {"tables-seed", required_argument, nullptr, kTablesSeed},
    {"markers", no_argument, nullptr, kMarkers},
    {"state", required_argument, nullptr, kState},
    {"help", no_argument, nullptr, kHelpOpt},
    {nullptr, 0, nullptr, 0},
};

struct Settings {
  Identity id;
  bool flagsGiven = false;
  uint32_t speed = 9600;
  bool echo = true;
  bool spin = false;
  std::string link, log, recordsFile, dumpRecords, state, clock;
  std::vector<FaultRule> faults;
  int idLength = -1;
  int records = 20;
  uint32_t seed = 1;
  int busy = 0;
  bool randomTables = false, markers = false;
  uint32_t tablesSeed = 0;
};

// Accepts the text only if all of it is one number within lo to hi. Base 0 lets strtol read "0x3C"
// as 60. errno is cleared first because strtol sets it on overflow but does not reset it on
// success. Empty text fails on end == text, and "12x" fails on the leftover x.
bool Number(const char* text, long lo, long hi, long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtol(text, &end, 0);
  return errno == 0 && end != text && *end == 0 && out >= lo && out <= hi;
}

// Leaves the field alone when the text is refused. The limits given by the caller must fit T,
// since the cast would cut a larger value without notice.
template <class T>
bool Store(const char* text, long lo, long hi, T& field) {
  long v = 0;
  if (!Number(text, lo, hi, v)) return false;
  field = static_cast<T>(v);
  return true;
}

bool ParseOption(int opt, const char* arg, Settings& s) {
  uint8_t b6, b7;
  FaultRule rule;
  switch (opt) {
    case kLink: s.link = arg; return true;
    case kSpeed: return Store(arg, 1, 115200, s.speed) && kvt::link::IsTableSpeed(s.speed);
    case kNoEcho: s.echo = false; return true;
    case kLog: s.log = arg; return true;
    case kSpin: s.spin = true; return true;
    case kFault:
      if (!ParseFaultRule(arg, rule)) return false;
      s.faults.push_back(rule);
      return true;
    case kModel: return Store(arg, 0, 255, s.id.Model);
    case kVersion: s.id.Version = arg; return VersionBytes(arg, b6, b7);
    case kFlags: s.flagsGiven = true; return Store(arg, 0, 255, s.id.Flags);
    case kTrunks: return Store(arg, 0, 8, s.id.Trunks);
    case kExtensions: return Store(arg, 0, 32, s.id.Extensions);
    case kKey: return Store(arg, 0, 255, s.id.Key);
    case kUnitSeconds: return Store(arg, 0, 255, s.id.UnitSeconds);
    case kBytePause: return Store(arg, 0, 255, s.id.BytePause);
    case kFactory: return Store(arg, 0, 65535, s.id.FactoryNumber);
    case kName: s.id.Name = kvt::text::FromUtf8(arg); return true;
    case kIdLength: return Store(arg, 0, 255, s.idLength);
    case kClock: s.clock = arg; return true;
    case kRecords: return Store(arg, 0, 100000, s.records);
    case kSeed: return Store(arg, 0, 0xFFFFFFFFL, s.seed);
    case kRecordsFile: s.recordsFile = arg; return true;
    case kDumpRecords: s.dumpRecords = arg; return true;
    case kBusy: return Store(arg, 0, 100000, s.busy);
    case kTablesSeed: s.randomTables = true; return Store(arg, 0, 0xFFFFFFFFL, s.tablesSeed);
    case kMarkers: s.markers = true; return true;
    case kState: s.state = arg; return true;
    default: return false;
  }
}

// "YYYY-MM-DD HH:MM:SS" (1980-2099) to the exchange's day number and units.
bool ParseClock(const std::string& text, uint8_t unitSeconds, uint16_t& day, uint16_t& units) {
  int y, mo, d, h, mi, sec;
  char tail;
  // The seventh conversion catches anything left after the seconds: "2001-03-15 10:20:30x" yields
  // 7 instead of 6 and is refused.
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &sec, &tail) != 6) return false;
  if (y < 1980 || y > 2099 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 59) return false;
  kvt::link::CalendarTime t;
  // Years count from 1980, and month and day from zero: 2001-03-15 becomes 21, 2, 14.
  t.Years = static_cast<uint8_t>(y - 1980);
  t.Month = static_cast<uint8_t>(mo - 1);
  t.Day = static_cast<uint8_t>(d - 1);
  t.Hours = static_cast<uint8_t>(h);
  t.Minutes = static_cast<uint8_t>(mi);
  t.Seconds = static_cast<uint8_t>(sec);
  kvt::link::DateTimeToUnits(t, unitSeconds, day, units);
  return true;
}

// Read end and write end of the pipe that carries a stop signal into the server's loop; Run gets
// the read end.
int gStopPipe[2] = {-1, -1};

// Only writes a byte, since little else is allowed inside a signal handler. The result can be
// ignored: if the pipe is full, it already holds bytes that wake the reader.
void OnStopSignal(int) {
  const char c = 1;
  [[maybe_unused]] ssize_t n = write(gStopPipe[1], &c, 1);
}

bool InstallStopSignals() {
  // The pipe must exist before the handlers that write to it are installed. It is non-blocking so
  // that a full pipe cannot hang the handler.
  if (pipe2(gStopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction act {};
  act.sa_handler = OnStopSignal;
  sigemptyset(&act.sa_mask);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &act, nullptr);
  // Writing to a pipe whose reader has gone then returns an error instead of ending the process,
  // which would skip the last save and the removal of the link.
  std::signal(SIGPIPE, SIG_IGN);
  return true;
}

// Whether the link may be made at path: nothing is there, or a link left by
// a run that was killed, whose target is gone (it is removed). A path in use,
// such as a running stnsim's link, stays as it is.
bool LinkPathFree(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISLNK(st.st_mode) || stat(path.c_str(), &st) == 0 || errno != ENOENT) return false;
  return unlink(path.c_str()) == 0;
}

// Removes the link at exit only while it is still this run's.
void RemoveOwnLink(const std::string& path, const std::string& slave) {
  char target[4096];
  const ssize_t n = readlink(path.c_str(), target, sizeof target);
  if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == slave) unlink(path.c_str());
}

// Returns 1 so that a caller can report and leave in one statement.
int Fail(const std::string& what) {
  std::fprintf(stderr, "stnsim: %s\n", what.c_str());
  return 1;
}

// The exchange's contents: the state file when there is one, else the
// records file or generated records, and the default, random or marked
// tables. 0, or the exit status.
int LoadContents(const Settings& s, SimCore& core) {
  // A loaded state settles everything, so the options for records and tables are passed over. A
  // missing file is normal on a first run and falls through to them; a bad one stops the start,
  // before main could write over it.
  if (!s.state.empty()) {
    const StateLoad r = LoadState(s.state, core);
    if (r == StateLoad::Loaded) return 0;
    if (r == StateLoad::Bad) return Fail("bad state file " + s.state);
  }
  if (s.randomTables) RandomTables(core.Tables(), core.Id(), s.tablesSeed);
  // Comes after the random tables, so with both options the markers win in the writable records
  // and the read-only timer steps keep what they had.
  if (s.markers) core.Tables().MarkWritable();
  if (s.recordsFile.empty()) {
    // The generator is given the exchange's present time, the host's local time plus the core's
    // offset.
    core.Records() = GenerateCallRecords(core.Id(), s.seed, s.records, HostLocalSeconds() + core.ClockOffset());
  } else if (!LoadRecordsFile(s.recordsFile, core.Records())) {
    return Fail("cannot read " + s.recordsFile);
  }
  return 0;
}

const char* OptionName(int opt) {
  for (const option& o : kOptions)
    if (o.val == opt) return o.name;
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  for (int opt; (opt = getopt_long(argc, argv, "", kOptions, nullptr)) != -1;) {
    if (opt == kHelpOpt) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (opt == '?' || !ParseOption(opt, optarg, s)) {
      if (opt != '?') std::fprintf(stderr, "stnsim: bad value of --%s: %s\n", OptionName(opt), optarg);
      std::fputs("try stnsim --help\n", stderr);
      return 3;
    }
  }
  if (optind < argc) {
    std::fprintf(stderr, "stnsim: unexpected argument %s\ntry stnsim --help\n", argv[optind]);
    return 3;
  }
  if (!s.flagsGiven && s.id.Model != 1) s.id.Flags = 0x03;

  SimCore core(s.id, s.speed);
  core.SetEcho(s.echo);
  core.SetIdentificationLength(s.idLength);
  core.SetBusyFetches(s.busy);
  for (const FaultRule& f : s.faults) core.AddFault(f);
  if (const int status = LoadContents(s, core)) return status;
  if (!s.clock.empty()) {
    uint16_t day = 0, units = 0;
    if (!ParseClock(s.clock, s.id.EffectiveUnitSeconds(), day, units)) {
      std::fprintf(stderr, "stnsim: bad value of --clock: %s\n", s.clock.c_str());
      return 3;
    }
    core.SetClock(day, units);
  }
  if (!s.dumpRecords.empty() && !SaveRecordsFile(s.dumpRecords, core.Records()))
    return Fail("cannot write " + s.dumpRecords);
  if (!s.state.empty() && !SaveState(s.state, core)) return Fail("cannot write " + s.state);

  FILE* log = nullptr;
  if (!s.log.empty()) {
    log = std::fopen(s.log.c_str(), "ab");
    if (!log) return Fail("cannot open " + s.log + ": " + std::strerror(errno));
    core.OnRequest([log](const LogEntry& e) {
      std::fprintf(log, "%s\r\n", FormatLogEntry(e).c_str());
      std::fflush(log);
    });
  }
  if (!InstallStopSignals()) return Fail("cannot set up signals");
  // Bytes go out on time to a few microseconds, not the default 50 us late.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

  PtyServer server(core);
  server.Spin(s.spin);
  if (!server.Open()) return Fail(std::string("cannot open a pseudo-terminal: ") + std::strerror(errno));
  if (!s.link.empty()) {
    if (!LinkPathFree(s.link))
      return Fail("the link " + s.link + " exists (another stnsim's?): remove it or give another path");
    if (symlink(server.SlavePath().c_str(), s.link.c_str()) != 0)
      return Fail("cannot make the link " + s.link + ": " + std::strerror(errno));
  }
  std::printf("%s\n", server.SlavePath().c_str());
  std::fflush(stdout);

  uint64_t saved = core.Changes();
  auto keepState = [&] {
    if (s.state.empty() || core.Changes() == saved) return;
    SaveState(s.state, core);
    saved = core.Changes();
  };
  server.Run(gStopPipe[0], keepState);
  server.Close();
  keepState();
  if (!s.link.empty()) RemoveOwnLink(s.link, server.SlavePath());
  if (log) std::fclose(log);
  return 0;
}

// The service program as a user runs it: stnserv as a child process without
// a terminal, in its own working directory, talking through a pseudo-terminal
// to stnsim, whose call buffer (as it was at start and as it is left) and
// request log the tests read back.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "text/cp866.h"

namespace kvt::e2e {

using kvt::testing::CrLfLines;
using kvt::testing::Slurp;
using kvt::testing::Spit;

using testing::Bin;
using testing::RunOptions;
using testing::RunResult;
using testing::TempDir;
using Bytes = std::vector<uint8_t>;
using Strings = std::vector<std::string>;

inline std::string Utf8(const std::string& cp866) { return text::ToUtf8(cp866); }

// A sanitizer build's options without its leak check: a program killed
// under strace cannot run it, and would end with its failure instead of its
// own status.
inline std::string AsanOptionsWithoutLeakCheck() {
  const char* given = std::getenv("ASAN_OPTIONS");
  return (given && *given ? std::string(given) + ":" : std::string()) + "detect_leaks=0";
}

// Standard error of a run without its dated line on what the download stored.
inline std::string WithoutDownloadLine(const std::string& err) {
  static const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d Stnserv: загрузка [^\n]*\n)");
  return std::regex_replace(err, line, "");
}

// "89 1C 7D" (with # comments) to bytes; false for anything else.
inline bool ParseHex(const std::string& line, Bytes& out) {
  out.clear();
  std::istringstream in(line.substr(0, line.find('#')));
  for (std::string h; in >> h;) {
    if (h.size() != 2 || !std::isxdigit(static_cast<unsigned char>(h[0])) ||
        !std::isxdigit(static_cast<unsigned char>(h[1])))
      return false;
    out.push_back(static_cast<uint8_t>(std::stoi(h, nullptr, 16)));
  }
  return true;
}

// Call records of a records file (one hex line each) or of a state file
// (lines "record <hex>").
inline std::vector<Bytes> ReadRecords(const std::string& path, bool stateFile) {
  std::vector<Bytes> records;
  for (std::string line : CrLfLines(Slurp(path))) {
    if (stateFile) {
      if (line.rfind("record ", 0) != 0) continue;
      line = line.substr(7);
    }
    Bytes r;
    if (ParseHex(line, r) && !r.empty()) records.push_back(r);
  }
  return records;
}

// One stnsim with its buffer dump, state and request log in a directory.
class Exchange {
 public:
  Exchange(const std::string& dir, const Strings& options) : dir_(dir) {
    Strings args = {"--dump-records", Dump(), "--state", State(), "--log", Log()};
    args.insert(args.end(), options.begin(), options.end());
    started_ = sim_.Start(args);
  }
  ~Exchange() { Stop(); }

  bool Started() const { return started_; }
  const std::string& Slave() const { return sim_.Slave(); }
  // Stops it (the state file then holds what it kept); its exit status.
  int Stop() {
    if (!started_) return stopStatus_;
    started_ = false;
    stopStatus_ = sim_.Stop();
    return stopStatus_;
  }

  std::string Dump() const { return dir_ + "/exchange.hex"; }
  std::string State() const { return dir_ + "/exchange.state"; }
  std::string Log() const { return dir_ + "/requests.log"; }

  // The buffer as it was at start, and as it is now (after Stop).
  std::vector<Bytes> Original() const { return ReadRecords(Dump(), false); }
  std::vector<Bytes> Kept() const { return ReadRecords(State(), true); }

  // Request codes as logged ("00", "01", "85", "4001"), with their notes
  // ("garbled@2400", "fault=silence") unless plain.
  Strings Requests(bool plain = true) const {
    Strings out;
    for (const std::string& line : CrLfLines(Slurp(Log()))) {
      std::istringstream in(line);
      std::string seconds, code;
      in >> seconds >> code;
      if (plain && line.find('@') != std::string::npos) continue;
      out.push_back(code);
    }
    return out;
  }

  // Waits until a program on the line has sent its first request (it then
  // holds the port); false when none came within `ms`.
  bool WaitForRequest(long ms = 10000) const {
    const long deadline = testing::NowMsec() + ms;
    while (Requests(false).empty()) {
      if (testing::NowMsec() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

 private:
  std::string dir_;
  testing::Stnsim sim_;
  bool started_ = false;
  int stopStatus_ = -1;
};

// stnserv's test build, whose waits of a tick or more pass at once (the
// pause after "Буфер пуст", the asking again of a linked exchange that gives
// short answers): for runs whose test is not about those waits.
inline std::string HurriedServ() { return testing::HurriedBin("stnserv"); }

// stnserv with the arguments in the working directory, COM1 on the slave;
// `program` is stnserv or its test build.
inline RunResult Serv(const std::string& cwd, const std::string& com1, const Strings& args, int timeoutMs = 30000,
                      const std::string& program = Bin("stnserv")) {
  RunOptions o;
  o.cwd = cwd;
  o.env = {{"KVT_COM1", com1}, {"LANG", "C.UTF-8"}};
  o.timeoutMs = timeoutMs;
  return testing::Run(program, args, o);
}

// Creates a call database for the service program in the directory.
inline bool MakeDatabase(const std::string& cwd, const std::string& name, bool model1Only = false) {
  Strings args;
  if (model1Only) args.push_back("--model1");
  args.push_back(name);
  RunOptions o;
  o.cwd = cwd;
  return testing::Run(Bin("mkcalldb"), args, o).status == 0;
}

}  // namespace kvt::e2e

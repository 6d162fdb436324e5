// Processes for tests: the suite's programs run as children with their own
// arguments, environment and working directory, each stopped by its pid.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace kvt::testing {

inline std::string Bin(const std::string& name) {
  const char* dir = std::getenv("KVT_BIN_DIR");
  return std::string(dir ? dir : KVT_TEST_BIN_DIR) + "/" + name;
}

// A program of bin/hurried/ (tests/tools/CMakeLists.txt): stnserv's test
// build, whose waits of a tick or more pass at once, or a link to the program
// itself; for tests that are not about stnserv's waits.
inline std::string HurriedBin(const std::string& name) { return Bin("hurried/" + name); }

inline long NowMsec() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

struct RunOptions {
  std::vector<std::pair<std::string, std::string>> env;  // added to the environment
  std::string cwd;                                       // working directory ("" = this one)
  std::string input;                                     // standard input ("" = /dev/null)
  int timeoutMs = 30000;                                 // then SIGKILL
};

struct RunResult {
  int status = -1;  // exit status, 128 + signal, or -1 when it had to be killed
  std::string out, err;
};

// A child process with pipes for standard output and error.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Kill(); }

  bool Start(const std::string& program, const std::vector<std::string>& args, const RunOptions& o = {}) {
    int out[2], err[2], in[2];
    if (pipe(out) != 0 || pipe(err) != 0 || pipe(in) != 0) return false;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      // A test that dies (a crash, a kill) takes what it started with it.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(125);
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      for (int fd : {out[0], out[1], err[0], err[1], in[0], in[1]}) close(fd);
      setsid();  // no controlling terminal: the program runs as from cron
      for (const auto& [k, v] : o.env) setenv(k.c_str(), v.c_str(), 1);
      if (!o.cwd.empty() && chdir(o.cwd.c_str()) != 0) _exit(126);
      std::vector<std::string> copy = args;
      std::string prog = program;
      std::vector<char*> argv{prog.data()};
      for (auto& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(prog.c_str(), argv.data());
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    close(in[0]);
    if (!o.input.empty() && write(in[1], o.input.data(), o.input.size()) < 0) {
    }
    close(in[1]);
    out_ = out[0];
    err_ = err[0];
    return true;
  }

  // Reads standard output until a line is complete, at most ms; "" on time-out.
  std::string ReadLine(int ms) {
    const long deadline = NowMsec() + ms;
    while (outText_.find('\n') == std::string::npos) {
      const long left = deadline - NowMsec();
      if (left <= 0 || !Pump(static_cast<int>(left))) break;
    }
    auto nl = outText_.find('\n');
    if (nl == std::string::npos) return {};
    std::string line = outText_.substr(0, nl);
    outText_.erase(0, nl + 1);
    return line;
  }

  // Waits for the end at most ms, collecting output; the exit status, or -1.
  int Wait(int ms) {
    const long deadline = NowMsec() + ms;
    for (;;) {
      int status = 0;
      if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        while (Pump(0)) {
        }
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
      }
      if (pid_ <= 0) return status_;
      const long left = deadline - NowMsec();
      if (left <= 0) return -1;
      if (!Pump(static_cast<int>(left < 20 ? left : 20))) usleep(5000);
    }
  }

  void Signal(int sig) {
    if (pid_ > 0) kill(pid_, sig);
  }

  // SIGTERM, then SIGKILL when it does not end within 5 s.
  int Stop() {
    Signal(SIGTERM);
    int s = Wait(5000);
    if (s < 0) Kill();
    return s;
  }

  void Kill() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    for (int* fd : {&out_, &err_})
      if (*fd >= 0) {
        close(*fd);
        *fd = -1;
      }
  }

  pid_t Pid() const { return pid_; }
  const std::string& Out() const { return outText_; }
  const std::string& Err() const { return errText_; }

 private:
  // Moves what the pipes hold into the texts; false when nothing came in ms.
  bool Pump(int ms) {
    std::vector<pollfd> fds;
    for (int fd : {out_, err_})
      if (fd >= 0) fds.push_back({fd, POLLIN, 0});
    if (fds.empty() || poll(fds.data(), fds.size(), ms) <= 0) return false;
    bool got = false;
    for (auto& p : fds) {
      if (!(p.revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      const ssize_t n = read(p.fd, buf, sizeof buf);
      if (n > 0) {
        (p.fd == out_ ? outText_ : errText_).append(buf, n);
        got = true;
      } else {
        close(p.fd);
        (p.fd == out_ ? out_ : err_) = -1;
      }
    }
    return got || out_ >= 0 || err_ >= 0;
  }

  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  int status_ = -1;
  std::string outText_, errText_;
};

// Runs a program to its end (killed after the time-out).
inline RunResult Run(const std::string& program, const std::vector<std::string>& args, const RunOptions& o = {}) {
  Child c;
  RunResult r;
  if (!c.Start(program, args, o)) return r;
  r.status = c.Wait(o.timeoutMs);
  if (r.status < 0) c.Kill();
  r.out = c.Out();
  r.err = c.Err();
  return r;
}

// One stnsim serving the exchange on a pseudo-terminal: started with its
// options, ready once it printed the slave's path, stopped by its pid.
class Stnsim {
 public:
  bool Start(const std::vector<std::string>& args) {
    if (!child_.Start(Bin("stnsim"), args)) return false;
    slave_ = child_.ReadLine(5000);
    return !slave_.empty();
  }
  int Stop() { return child_.Stop(); }
  int Wait(int ms) { return child_.Wait(ms); }
  const std::string& Slave() const { return slave_; }
  pid_t Pid() const { return child_.Pid(); }

 private:
  Child child_;
  std::string slave_;
};

}  // namespace kvt::testing

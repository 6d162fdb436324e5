// A program run in a real terminal for tests: a detached tmux server on its
// own socket (in its own temporary directory) with one pane of a given size.
// Tests wait for text, send keys and mouse clicks, and read the pane back as
// text and as cells with colours. A wait looks again when the pane's output
// or the command's status changed (the output is copied into the session's
// directory, which is watched), not at a fixed pace. The server is stopped
// by its process id.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace kvt::testing {

// One cell of the pane: its character (UTF-8) and colours as tmux reports
// them: fg/bg are ANSI numbers 0..15 (-1 the terminal's default), bold set
// for a bold foreground.
struct PaneCell {
  std::string ch = " ";
  int fg = -1;
  int bg = -1;
  bool bold = false;
};

class TmuxSession {
 public:
  struct Options {
    int cols = 80;
    int rows = 25;
    std::string term = "tmux-256color";  // TERM inside the pane
    std::string cwd;                     // working directory of the command (empty: the test's)
    std::map<std::string, std::string> env = {{"LANG", "C.UTF-8"}};
  };

  TmuxSession(const std::string& command, const Options& options) : options_(options) { Start(command); }
  explicit TmuxSession(const std::string& command) : TmuxSession(command, Options{}) {}
  ~TmuxSession() { Stop(); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  static bool Available() { return Run({"tmux", "-V"}, nullptr) == 0; }

  bool Started() const { return serverPid_ > 0; }
  const std::string& Error() const { return error_; }

  // Sends tmux key names ("Enter", "Escape", "Down", "C-w", "F10", "a").
  bool SendKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"send-keys", "-t", "main"};
    args.insert(args.end(), keys.begin(), keys.end());
    return Tmux(args) == 0;
  }
  // Sends text as typed (UTF-8).
  bool SendText(const std::string& text) { return Tmux({"send-keys", "-t", "main", "-l", text}) == 0; }
  // Sends raw bytes, as a terminal would for a mouse report.
  bool SendBytes(const std::string& bytes) {
    std::vector<std::string> args = {"send-keys", "-t", "main", "-H"};
    for (unsigned char b : bytes) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02x", b);
      args.push_back(hex);
    }
    return Tmux(args) == 0;
  }
  // A press and release of a mouse button (0 left, 1 middle, 2 right) at a
  // 0-based cell, in the encoding the pane's program asked for (SGR or X10).
  bool Click(int row, int col, int button = 0) {
    std::string sgr;
    Tmux({"display-message", "-p", "-t", "main", "#{mouse_sgr_flag}"}, &sgr);
    if (sgr.rfind("1", 0) == 0) {
      std::string at = std::to_string(button) + ";" + std::to_string(col + 1) + ";" + std::to_string(row + 1);
      return SendBytes("\033[<" + at + "M") && SendBytes("\033[<" + at + "m");
    }
    auto report = [&](int code) {
      return std::string("\033[M") + static_cast<char>(32 + code) + static_cast<char>(33 + col) +
             static_cast<char>(33 + row);
    };
    return SendBytes(report(button) + report(3));
  }
  // Resizes the pane's window.
  bool Resize(int cols, int rows) {
    return Tmux({"resize-window", "-t", "main", "-x", std::to_string(cols), "-y", std::to_string(rows)}) == 0;
  }

  std::vector<std::string> Lines() {
    std::string out;
    if (Tmux({"capture-pane", "-p", "-t", "main"}, &out) != 0) return {};
    return SplitLines(out);
  }
  // The visible rows as one text.
  std::string Text() {
    std::string all;
    for (const std::string& l : Lines()) all += l + "\n";
    return all;
  }
  // The rows scrolled off the top too (what a program printed after its screen ended).
  std::string AllText() {
    std::string out;
    return Tmux({"capture-pane", "-p", "-S", "-", "-t", "main"}, &out) == 0 ? out : std::string();
  }
  // The pane as cells, row by row, every row options.cols wide.
  std::vector<std::vector<PaneCell>> Cells() {
    std::string out;
    if (Tmux({"capture-pane", "-p", "-e", "-N", "-t", "main"}, &out) != 0) return {};
    std::vector<std::vector<PaneCell>> rows;
    PaneCell style;  // tmux writes only the changes, and a style goes on into the next rows
    for (const std::string& line : SplitLines(out)) rows.push_back(ParseLine(line, style));
    return rows;
  }
  // Cursor position and visibility.
  bool Cursor(int& row, int& col, bool& visible) {
    std::string out;
    if (Tmux({"display-message", "-p", "-t", "main", "#{cursor_y} #{cursor_x} #{cursor_flag}"}, &out) != 0)
      return false;
    int flag = 0;
    if (std::sscanf(out.c_str(), "%d %d %d", &row, &col, &flag) != 3) return false;
    visible = flag != 0;
    return true;
  }

  // Waits until the pane shows the text (UTF-8) somewhere, scrolled-off rows
  // included; false after timeoutMs.
  bool WaitFor(const std::string& text, int timeoutMs = 5000) {
    return Poll(timeoutMs, [&] { return AllText().find(text) != std::string::npos; });
  }
  bool WaitGone(const std::string& text, int timeoutMs = 5000) {
    return Poll(timeoutMs, [&] { return Text().find(text) == std::string::npos; });
  }
  // Waits until the cursor is at the position.
  bool WaitCursor(int row, int col, int timeoutMs = 5000) {
    return Poll(timeoutMs, [&] {
      int r = -1, c = -1;
      bool visible = false;
      return Cursor(r, c, visible) && r == row && c == col;
    });
  }
  // Waits until the pane's row holds the text (UTF-8) from the column on.
  bool WaitAt(int row, int col, const std::string& utf8, int timeoutMs = 5000) {
    return Poll(timeoutMs, [&] { return TextAt(Cells(), row, col, utf8.size()) == utf8; });
  }
  // Waits until the cells satisfy done (a colour changed, a bar moved); the
  // cells last read, whether or not they did within timeoutMs.
  template <class Pred>
  std::vector<std::vector<PaneCell>> WaitCells(Pred done, int timeoutMs = 5000) {
    std::vector<std::vector<PaneCell>> cells;
    Poll(timeoutMs, [&] {
      cells = Cells();
      return done(cells);
    });
    return cells;
  }
  // Waits until the cursor stands still (the same place on three looks in a
  // row) and gives that place; false when it never did within timeoutMs.
  bool WaitCursorStill(int& row, int& col, int timeoutMs = 3000) {
    int settled = 0, lastRow = -1, lastCol = -1;
    return PollPaced(timeoutMs, [&] {
      bool visible = false;
      if (!Cursor(row, col, visible)) return false;
      settled = row == lastRow && col == lastCol ? settled + 1 : 0;
      lastRow = row;
      lastCol = col;
      return settled >= 3;
    });
  }
  // Waits for the command to end; its exit status, or -1 after timeoutMs.
  // (The shell that runs the command writes the status into the session's
  // directory: tmux's own record of it is not always there.)
  int WaitExit(int timeoutMs = 5000) {
    int status = -1;
    Poll(timeoutMs, [&] {
      std::ifstream in(dir_ / "status");
      return static_cast<bool>(in >> status);
    });
    return status;
  }

  // Runs tmux on this session's server; output (if wanted) and exit status.
  int Tmux(std::vector<std::string> args, std::string* out = nullptr) {
    args.insert(args.begin(), {"tmux", "-u", "-L", socket_});
    return Run(args, out, {"TMUX_TMPDIR=" + dir_.path});
  }

 private:
  void Start(const std::string& command) {
    if (!Available()) {
      error_ = "tmux is not installed";
      return;
    }
    if (dir_.path.empty()) {
      error_ = "no temporary directory";
      return;
    }
    socket_ = "kvt" + std::to_string(getpid());
    std::ofstream(dir_ / "tmux.conf") << "set -g status off\nset -g remain-on-exit on\nset -g default-terminal "
                                      << options_.term << "\nset -g escape-time 0\n";
    std::vector<std::string> args = {
        "-f", dir_ / "tmux.conf",           "new-session", "-d", "-s", "main", "-x", std::to_string(options_.cols),
        "-y", std::to_string(options_.rows)};
    if (!options_.cwd.empty()) args.insert(args.end(), {"-c", options_.cwd});
    for (const auto& [k, v] : options_.env) args.insert(args.end(), {"-e", k + "=" + v});
    args.push_back(command + "\necho $? > '" + dir_ / "status.new" + "' && mv '" + dir_ / "status.new" + "' '" +
                   dir_ / "status" + "'");
    changes_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (changes_ >= 0) inotify_add_watch(changes_, dir_.path.c_str(), IN_MODIFY | IN_CREATE | IN_MOVED_TO);
    if (Tmux(args) != 0) {
      error_ = "tmux new-session failed";
      return;
    }
    Tmux({"pipe-pane", "-t", "main", "cat >> '" + dir_ / "pane.out" + "'"});
    std::string pid;
    if (Tmux({"display-message", "-p", "#{pid}"}, &pid) == 0) serverPid_ = std::atoi(pid.c_str());
    if (serverPid_ <= 0) error_ = "no tmux server pid";
  }

  // The process has ended: gone, or a zombie its new parent has not reaped yet.
  static bool Ended(pid_t pid) {
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);  // "pid (name) state ...", the name may hold blanks
    auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
  }

  void Stop() {
    if (serverPid_ > 0) {
      kill(serverPid_, SIGTERM);
      if (!PollPaced(3000, [&] { return Ended(serverPid_); })) {
        kill(serverPid_, SIGKILL);
        PollPaced(2000, [&] { return Ended(serverPid_); });
      }
      serverPid_ = 0;
    }
    if (changes_ >= 0) close(changes_);
    changes_ = -1;
  }

  // Looks until done, again each time the pane's output or the status file
  // changed (what changed before a look wakes the wait after it), and at the
  // latest every kLongestLookGapMs for what no output tells.
  template <class Pred>
  bool Poll(int timeoutMs, Pred done) {
    if (changes_ < 0) return PollPaced(timeoutMs, done);
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      char events[4096];
      while (read(changes_, events, sizeof events) > 0) {
      }
      if (done()) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{changes_, POLLIN, 0};
      poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), kLongestLookGapMs)));
    }
  }

  // Looks every 30 ms: for what is not seen in the output (the cursor
  // standing still, the server gone).
  template <class Pred>
  static bool PollPaced(int timeoutMs, Pred done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      timespec ts{0, 30 * 1000 * 1000};
      nanosleep(&ts, nullptr);
    }
  }

  static constexpr int kLongestLookGapMs = 250;

  // The characters of a row from a column on, as many bytes as wanted (UTF-8).
  static std::string TextAt(const std::vector<std::vector<PaneCell>>& cells, int row, int col, std::size_t bytes) {
    std::string got;
    if (row < 0 || row >= static_cast<int>(cells.size()) || col < 0) return got;
    const std::vector<PaneCell>& line = cells[static_cast<std::size_t>(row)];
    for (std::size_t c = static_cast<std::size_t>(col); c < line.size() && got.size() < bytes; ++c) got += line[c].ch;
    return got;
  }

  // Runs a program (no shell) and collects its standard output.
  static int Run(const std::vector<std::string>& args, std::string* out,
                 const std::vector<std::string>& extraEnv = {}) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addclose(&fa, fds[1]);
    posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "TMUX", 4) != 0) envStore.push_back(*e);
    envStore.insert(envStore.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      return -1;
    }
    std::string data;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) data.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (out) *out = data;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static std::vector<std::string> SplitLines(const std::string& s) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < s.size()) {
      std::size_t end = s.find('\n', start);
      if (end == std::string::npos) end = s.size();
      lines.push_back(s.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }

  // Applies one SGR sequence's parameters to the current style.
  static void ApplySgr(const std::string& params, PaneCell& style) {
    std::vector<int> p;
    std::size_t i = 0;
    while (i <= params.size()) {
      std::size_t end = params.find_first_of(";:", i);
      if (end == std::string::npos) end = params.size();
      p.push_back(end > i ? std::atoi(params.substr(i, end - i).c_str()) : 0);
      i = end + 1;
    }
    for (std::size_t k = 0; k < p.size(); ++k) {
      int v = p[k];
      if (v == 0)
        style = PaneCell{};
      else if (v == 1)
        style.bold = true;
      else if (v == 22)
        style.bold = false;
      else if (v >= 30 && v <= 37)
        style.fg = v - 30;
      else if (v == 39)
        style.fg = -1;
      else if (v >= 40 && v <= 47)
        style.bg = v - 40;
      else if (v == 49)
        style.bg = -1;
      else if (v >= 90 && v <= 97)
        style.fg = v - 90 + 8;
      else if (v >= 100 && v <= 107)
        style.bg = v - 100 + 8;
      else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
        (v == 38 ? style.fg : style.bg) = p[k + 2];
        k += 2;
      }
    }
  }

  std::vector<PaneCell> ParseLine(const std::string& line, PaneCell& style) const {
    std::vector<PaneCell> cells;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '\033' && i + 1 < line.size() && line[i + 1] == '[') {
        std::size_t end = line.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
        if (end == std::string::npos) break;
        if (line[end] == 'm') ApplySgr(line.substr(i + 2, end - i - 2), style);
        i = end + 1;
        continue;
      }
      std::size_t len = 1;
      unsigned char b = static_cast<unsigned char>(line[i]);
      if (b >= 0xF0)
        len = 4;
      else if (b >= 0xE0)
        len = 3;
      else if (b >= 0xC0)
        len = 2;
      PaneCell cell = style;
      cell.ch = line.substr(i, len);
      cells.push_back(cell);
      i += len;
    }
    while (static_cast<int>(cells.size()) < options_.cols) cells.push_back(PaneCell{});
    return cells;
  }

  Options options_;
  TempDir dir_;  // the server's socket, configuration and the command's status
  std::string socket_;
  pid_t serverPid_ = 0;
  int changes_ = -1;  // inotify on the session's directory
  std::string error_;
};

}  // namespace kvt::testing

// charset_pty CHARSET COMMAND [ARG...]: runs the command on a pseudo-terminal
// of its own whose bytes are in CHARSET, between it and a UTF-8 terminal (a
// tmux pane): what the command writes is converted to UTF-8, what is typed to
// CHARSET. The tests run the programs in it under a locale of that charset.
// Ends with the command's status.
#include <iconv.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// Converts a stream; a sequence cut at a read's end waits for the next.
class Stream {
 public:
  Stream(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Stream() {
    if (Ok()) iconv_close(cd_);
  }
  bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  std::string Convert(const char* data, std::size_t n) {
    pending_.append(data, n);
    std::string out;
    char* in = pending_.data();
    std::size_t inLeft = pending_.size();
    while (inLeft > 0) {
      char buf[1024];
      char* o = buf;
      std::size_t oLeft = sizeof buf;
      const std::size_t r = iconv(cd_, &in, &inLeft, &o, &oLeft);
      out.append(buf, static_cast<std::size_t>(o - buf));
      if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
      if (errno == EINVAL) break;  // an unfinished sequence: kept for the next read
      ++in;                        // a byte the charset has no character for: dropped
      --inLeft;
    }
    pending_.erase(0, pending_.size() - inLeft);
    return out;
  }

 private:
  iconv_t cd_;
  std::string pending_;
};

bool WriteAll(int fd, const std::string& s) {
  for (std::size_t done = 0; done < s.size();) {
    const ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Copies both ways until the command's side closes.
void Relay(int master, Stream& out, Stream& in) {
  pollfd fds[2] = {{master, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  char buf[4096];
  for (;;) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) return;
      if (!WriteAll(STDOUT_FILENO, out.Convert(buf, static_cast<std::size_t>(n)))) return;
    }
    if (fds[1].revents & POLLIN) {
      const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
      if (n <= 0) {
        fds[1].fd = -1;
        continue;
      }
      WriteAll(master, in.Convert(buf, static_cast<std::size_t>(n)));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: charset_pty CHARSET COMMAND [ARG...]\n");
    return 2;
  }
  Stream out("UTF-8", argv[1]), in(argv[1], "UTF-8");
  if (!out.Ok() || !in.Ok()) {
    std::fprintf(stderr, "charset_pty: iconv knows no charset %s\n", argv[1]);
    return 2;
  }
  winsize ws{};
  const bool sized = ioctl(STDIN_FILENO, TIOCGWINSZ, &ws) == 0;
  termios outer{};
  const bool raw = tcgetattr(STDIN_FILENO, &outer) == 0;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, raw ? &outer : nullptr, sized ? &ws : nullptr);
  if (pid < 0) {
    std::perror("charset_pty: forkpty");
    return 2;
  }
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    std::perror("charset_pty: exec");
    _exit(127);
  }
  if (raw) {
    termios r = outer;
    cfmakeraw(&r);
    tcsetattr(STDIN_FILENO, TCSANOW, &r);
  }
  Relay(master, out, in);
  int status = 0;
  waitpid(pid, &status, 0);
  if (raw) tcsetattr(STDIN_FILENO, TCSANOW, &outer);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

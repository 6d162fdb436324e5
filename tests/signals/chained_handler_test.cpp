#include "signals/chained_handler.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "signals/terminating.h"

namespace kvt::testing {
namespace {

// Every handler under test tells what ran by a letter on this pipe, in order.
int g_tell = -1;
void Tell(char c) {
  ssize_t ignored = write(g_tell, &c, 1);
  (void)ignored;
}

void CleanUpA() { Tell('A'); }
void CleanUpB() { Tell('B'); }
void CleanUpC() { Tell('C'); }
constinit signals::ChainedHandler g_a{CleanUpA};
constinit signals::ChainedHandler g_b{CleanUpB};
constinit signals::ChainedHandler g_c{CleanUpC};

void KeepsGoing(int) { Tell('k'); }
void EndsByDefault(int sig) {
  Tell('e');
  signal(sig, SIG_DFL);
  raise(sig);
}
void EndsWithInfo(int sig, siginfo_t*, void*) { EndsByDefault(sig); }

struct Outcome {
  std::string Told;
  int Status = 0;
};

// Runs `body` in a child and collects what its handlers told and how it ended.
template <class Body>
Outcome InChild(Body body) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    g_tell = fds[1];
    const rlimit noCore{0, 0};  // SIGQUIT leaves no core behind
    setrlimit(RLIMIT_CORE, &noCore);
    body();
    _exit(0);
  }
  close(fds[1]);
  Outcome out;
  char c;
  while (read(fds[0], &c, 1) == 1) out.Told += c;
  close(fds[0]);
  waitpid(child, &out.Status, 0);
  return out;
}

bool KilledBy(int status, int sig) { return WIFSIGNALED(status) && WTERMSIG(status) == sig; }

void SetHandler(int sig, void (*handler)(int)) {
  struct sigaction act {};
  act.sa_handler = handler;
  sigemptyset(&act.sa_mask);
  sigaction(sig, &act, nullptr);
}

// The action found runs first; the clean-up follows only when the process is
// then to end, and the signal then ends it. An ignored signal stays ignored.
TEST(ChainedHandler, CleansUpOnlyWhenTheSignalEnds) {
  struct Case {
    const char* What;
    void (*Before)(int);  // nullptr: the default
    bool WithInfo;        // an SA_SIGINFO handler that ends the process
    std::string Told;
    bool Ends;
  } cases[] = {
      {"default", nullptr, false, "A", true},
      {"ignored", SIG_IGN, false, "", false},
      {"a handler that ends the program", EndsByDefault, false, "eA", true},
      {"an SA_SIGINFO handler that ends it", nullptr, true, "eA", true},
      {"a handler that keeps it going", KeepsGoing, false, "k", false},
  };
  for (const Case& c : cases) {
    for (int sig : signals::kTerminatingSignals) {
      SCOPED_TRACE(std::string(c.What) + ", " + strsignal(sig));
      const Outcome out = InChild([&] {
        if (c.Before) SetHandler(sig, c.Before);
        if (c.WithInfo) {
          struct sigaction act {};
          act.sa_sigaction = EndsWithInfo;
          act.sa_flags = SA_SIGINFO;
          sigaction(sig, &act, nullptr);
        }
        g_a.Install();
        raise(sig);
      });
      EXPECT_EQ(out.Told, c.Told);
      if (c.Ends) {
        EXPECT_TRUE(KilledBy(out.Status, sig)) << out.Status;
      } else {
        EXPECT_TRUE(WIFEXITED(out.Status) && WEXITSTATUS(out.Status) == 0) << out.Status;
      }
    }
  }
}

// Three clean-ups installed one over the other run in the order they were
// installed: each lets the one found before it go first.
TEST(ChainedHandler, ChainsRunTheEarliestFirst) {
  const Outcome out = InChild([] {
    g_a.Install();
    g_b.Install();
    g_c.Install();
    raise(SIGTERM);
  });
  EXPECT_EQ(out.Told, "ABC");
  EXPECT_TRUE(KilledBy(out.Status, SIGTERM)) << out.Status;
}

// Removed, a handler puts back the one it found; a handler installed over it
// stays, and when that one puts it back in turn, it chains as before (not to
// itself).
TEST(ChainedHandler, RemovePutsBackOnlyItsOwn) {
  struct Case {
    const char* What;
    void (*Steps)();
    std::string Told;
  } cases[] = {
      {"removed: the earlier one again",
       [] {
         g_a.Install();
         g_b.Install();
         g_b.Remove();
       },
       "A"},
      {"replaced since: the newer one stays",
       [] {
         g_a.Install();
         g_b.Install();
         SetHandler(SIGTERM, EndsByDefault);
         g_b.Remove();
       },
       "e"},
      {"put back by the one that saved it, then installed again",
       [] {
         g_a.Install();
         g_b.Install();
         struct sigaction saved {};
         struct sigaction mark {};
         mark.sa_handler = KeepsGoing;
         sigaction(SIGTERM, &mark, &saved);
         g_b.Remove();
         sigaction(SIGTERM, &saved, nullptr);
         g_b.Install();
       },
       "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const Outcome out = InChild([&] {
      c.Steps();
      raise(SIGTERM);
    });
    EXPECT_EQ(out.Told, c.Told);
    EXPECT_TRUE(KilledBy(out.Status, SIGTERM)) << out.Status;
  }
}

// Noted before a library put its own handler in, the earlier action is the
// one chained to; the library's handler is replaced and does not run.
TEST(ChainedHandler, ChainsToTheNotedAction) {
  const Outcome out = InChild([] {
    SetHandler(SIGINT, EndsByDefault);
    g_a.NoteEarlier();
    SetHandler(SIGINT, KeepsGoing);  // the library's
    g_a.Install();
    raise(SIGINT);
  });
  EXPECT_EQ(out.Told, "eA");
  EXPECT_TRUE(KilledBy(out.Status, SIGINT)) << out.Status;
}

}  // namespace
}  // namespace kvt::testing

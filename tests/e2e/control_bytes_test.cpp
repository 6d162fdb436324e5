// Texts that come off the line are shown with their control bytes as
// printable glyphs: a station name holding escape sequences and a bell can
// neither retitle nor clear the operator's terminal, on the console, in the
// windows of dialog mode, or from linkprobe.
#include <gtest/gtest.h>

#include "e2e_rig.h"
#include "support/tmux_checks.h"

namespace kvt::e2e {
namespace {

using testing::TmuxSession;

// ESC ] 0 ; owned BEL sets a terminal's title, ESC [ 2 J clears it.
const char kHostileName[] = "\x1b]0;owned\x07\x1b[2J";
// The same as the screen shows the bytes.
const char kShownName[] = "←]0;owned•←[2J";

bool HasControlBytes(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && b != '\n') || b == 0x7F;
  });
}

Strings Hostile() { return {"--model", "2", "--name", kHostileName, "--clock", "2011-11-11 11:11:00"}; }

TEST(ControlBytes, ConsoleShowsThemAsGlyphs) {
  TempDir dir;
  Exchange x(dir.path, Hostile());
  ASSERT_TRUE(x.Started());
  for (const Strings& args : {Strings{"/n:1", "/a"}, Strings{"/n:1", "/t"}}) {
    SCOPED_TRACE(args[1]);
    const RunResult r = Serv(dir.path, x.Slave(), args);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(HasControlBytes(r.out)) << r.out;
    EXPECT_NE(r.out.find(std::string("Korvalis ") + kShownName + "  зав.N 01234"), std::string::npos) << r.out;
  }
  RunOptions o;
  o.cwd = dir.path;
  o.env = {{"KVT_COM1", x.Slave()}};
  const RunResult probe = testing::Run(Bin("linkprobe"), {}, o);
  EXPECT_EQ(probe.status, 0);
  EXPECT_FALSE(HasControlBytes(probe.out)) << probe.out;
  EXPECT_NE(probe.out.find(std::string("name=") + kShownName), std::string::npos) << probe.out;
}

// In a terminal: the status line on the console and in the status window
// shows the glyphs (the terminal took no byte of it as a command), and the
// pane keeps its title.
TEST(ControlBytes, TerminalKeepsItsTitle) {
  REQUIRE_TMUX();
  for (const char* args : {"/n:1 /a", "/d /n:1 /a"}) {
    SCOPED_TRACE(args);
    TempDir dir;
    Exchange x(dir.path, Hostile());
    ASSERT_TRUE(x.Started());
    TmuxSession::Options o;
    o.cwd = dir.path;
    o.env["KVT_COM1"] = x.Slave();
    TmuxSession t("'" + Bin("stnserv") + "' " + args, o);
    ASSERT_TRUE(t.Started()) << t.Error();
    ASSERT_TRUE(t.WaitFor(kShownName, 8000)) << t.Text();
    if (std::string(args).rfind("/d", 0) == 0) t.SendKeys({"Enter"});
    EXPECT_EQ(t.WaitExit(), 0);
    std::string title;
    t.Tmux({"display-message", "-p", "#{pane_title}"}, &title);
    EXPECT_EQ(title.find("owned"), std::string::npos) << title;
  }
}

}  // namespace
}  // namespace kvt::e2e

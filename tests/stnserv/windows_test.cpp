// The status and download windows on the toolkit's headless screen.
#include <gtest/gtest.h>

#include "clock/fake_clock.h"
#include "clock/ticks.h"
#include "serv_rig.h"
#include "stnserv/download.h"
#include "stnserv/progress_bar.h"
#include "stnserv/status_line.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

using namespace kvt;
using namespace kvt::testing;
namespace tw = kvt::textwin;

TEST(DownloadWindow, ShowsTheBarWhileRecordsArriveAndRestoresTheScreen) {
  tw::HeadlessScreen& screen = tw::UseHeadless(25, 80);
  tw::ScreenPrint(12, 0, std::string(80, 'x'), 0x07);
  tw::SetCursor(24, 5);
  const tw::CellScreen before = tw::CurrentScreen();

  ServRig rig(1, 0, 1);
  rig.LoadRecords("model1.hex");
  ASSERT_TRUE(rig.Identify());
  rig.Output(stnserv::OUT_IMPORT, "kvt_dat.txt");
  std::vector<tw::CellScreen> seen;
  rig.core.OnRequest([&](const sim::LogEntry& e) {
    if (e.Command == 0x03) seen.push_back(tw::CurrentScreen());
  });
  clock::ScopedFakeClock still;  // the records come within one showing of the bar
  const long presents = tw::PresentCount();
  stnserv::Download(rig.s);
  EXPECT_EQ(rig.err.Code, 0);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(screen.ExhaustedReads(), 0) << "the looks for Ctrl-C between records never wait";
  EXPECT_EQ(tw::PresentCount() - presents, 1) << "the window with its bar shown once";

  // Outer corners 10,19 - 14,60; bar at inner row 1, column 1.
  const tw::CellScreen& two = seen[1];
  const std::string title = "[ Идет загрузка данных ]"_cp;
  EXPECT_NE(two.Text(10, 19, 42).find(title), std::string::npos);
  EXPECT_EQ(two.At(10, 19).ch, 0xDA);  // single border
  EXPECT_EQ(two.At(10, 19).attr, rig.colors.BoxGreyWhite.Border);
  EXPECT_EQ(two.Text(12, 21, 37), std::string(2, stnserv::ProgressBar::kBlock) + std::string(35, ' '));
  EXPECT_EQ(two.At(12, 21).attr, 0x0F);
  EXPECT_EQ(two.At(15, 21).attr, 0x08);  // shadow below
  EXPECT_FALSE(two.CursorVisible()) << "no cursor in a window nothing is typed into";
  EXPECT_EQ(seen[3].Text(12, 21, 4), std::string(4, stnserv::ProgressBar::kBlock));

  EXPECT_EQ(tw::CurrentScreen(), before);
  EXPECT_TRUE(tw::CursorVisible());
  EXPECT_EQ(tw::WindowCount(), 0);
}

namespace {

struct DialogRig : ServRig {
  DialogRig() : ServRig(1, 0x08, 1) {
    opts.OptD = 1;
    link.Model = 1, link.Trunks = 4, link.Extensions = 16, link.Version = "10.2", link.StationFlags = 0x08;
    link.StationDay = 7304, link.StationTime = 14399;
  }
};

const char* kLine = "Korvalis Р20  Версия ПО:10.2  Офис   31-12-1999  23:59:54";

}  // namespace

// /a in dialog mode: the line centred in a double-bordered window over the
// top rows, kept until a key; the screen is given back afterwards.
TEST(StatusWindow, WaitsForAKey) {
  tw::HeadlessScreen& screen = tw::UseHeadless(25, 80);
  const tw::CellScreen before = tw::CurrentScreen();
  DialogRig rig;
  tw::CellScreen shown;
  screen.PushCall([&] { shown = tw::CurrentScreen(); });
  screen.PushKey('x');
  ASSERT_TRUE(stnserv::ShowStatus(rig.s, true));
  EXPECT_EQ(screen.Pending(), 0u);
  EXPECT_FALSE(shown.CursorVisible()) << "no cursor in a window nothing is typed into";
  EXPECT_TRUE(tw::CursorVisible());
  const std::string line = text::FromUtf8(kLine);
  EXPECT_EQ(shown.Text(1, 1, 78), std::string((78 - line.size()) / 2, ' ') + line +
                                      std::string(78 - line.size() - (78 - line.size()) / 2, ' '));
  EXPECT_EQ(shown.At(1, 40).attr, 0x5F);
  EXPECT_EQ(shown.At(0, 0).ch, 0xC9);  // double border
  EXPECT_EQ(shown.At(0, 0).attr, 0x5F);
  EXPECT_EQ(tw::CurrentScreen(), before);
}

// After /t the window stays about 30 ticks and reads no key.
TEST(StatusWindow, AfterClockSettingShowsForThirtyTicks) {
  tw::HeadlessScreen& screen = tw::UseHeadless(25, 80);
  DialogRig rig;
  screen.PushKey('x');
  clock::ScopedFakeClock fake;
  ASSERT_TRUE(stnserv::ShowStatus(rig.s, false));
  EXPECT_EQ(fake.SleptUs(), clock::TicksToUs(30));
  EXPECT_EQ(screen.Pending(), 1u);
  EXPECT_EQ(tw::WindowCount(), 0);
}

// A station name of the longest length (19) with a factory number and a long
// version makes the line wider than the window's 78 inner columns: the name
// is cut as far as needed and the rest (factory number, version, clock) shows
// whole; a shorter line is left as it is.
TEST(StatusWindow, LongStationNameIsCutToFitTheWindow) {
  struct Case {
    std::size_t NameChars;
    const char* Version;
    std::size_t NameShown;
  } cases[] = {{19, "12.2", 17}, {19, "A9.15", 16}, {15, "12.2", 15}, {0, "12.2", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.NameChars);
    tw::HeadlessScreen& screen = tw::UseHeadless(25, 80);
    DialogRig rig;
    rig.link.Model = 2, rig.link.FactoryNumber = 42, rig.link.Version = c.Version;
    rig.link.StationName = std::string(c.NameChars, 'N');
    tw::CellScreen shown;
    screen.PushCall([&] { shown = tw::CurrentScreen(); });
    screen.PushKey('x');
    ASSERT_TRUE(stnserv::ShowStatus(rig.s, true));
    EXPECT_EQ(rig.err.Code, common::ERR_NONE);
    const std::string start = "Korvalis " + (c.NameChars ? std::string(c.NameShown, 'N') : text::FromUtf8("С20"));
    const std::string line =
        start + text::FromUtf8("  зав.N 00042  Версия ПО:") + c.Version + "   31-12-1999  23:59:54";
    ASSERT_LE(line.size(), 78u);
    EXPECT_EQ(text::ToUtf8(shown.Text(1, 1, 78)),
              text::ToUtf8(std::string((78 - line.size()) / 2, ' ') + line +
                           std::string(78 - line.size() - (78 - line.size()) / 2, ' ')));
  }
}

// A window the toolkit refuses (a screen too narrow for it) is code 7 with
// the toolkit's own description of what failed, never "No error".
TEST(StatusWindow, RefusedWindowIsCodeSevenWithTheToolkitsReason) {
  tw::UseHeadless(25, 60);
  DialogRig rig;
  EXPECT_FALSE(stnserv::ShowStatus(rig.s, true));
  EXPECT_EQ(rig.err.Code, common::ERR_CXL);
  EXPECT_STREQ(rig.err.Place, "Stnserv");
  EXPECT_STREQ(rig.err.Detail, "");
  EXPECT_NE(tw::ErrorCode(), tw::err::kNone);
  EXPECT_STRNE(tw::ErrorText(tw::ErrorCode()), "No error");
  EXPECT_EQ(tw::WindowCount(), 0);
}

// Without a terminal dialog mode shows the line on the console.
TEST(StatusWindow, ConsoleWithoutATerminal) {
  tw::UseTerminal();
  if (tw::ScreenAvailable()) GTEST_SKIP() << "runs on a terminal";
  DialogRig rig;
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(stnserv::ShowStatus(rig.s, true));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\nStnserv -- " + std::string(kLine) + "\n");
}

/*
 * Checks the station's status line and the setting of its clock. Composition is tested on link
 * fields filled by hand, while the console and clock tests first identify the virtual exchange, so
 * their values travel over the link. The clock tests then compare the exchange's clock with the
 * PC's, or make its answer fail and read the error report.
 */
#include <gtest/gtest.h>
#include <time.h>

#include "serv_rig.h"
#include "stnserv/clock.h"
#include "stnserv/status_line.h"
#include "text/cp866.h"

using namespace kvt;
using namespace kvt::testing;

namespace {

struct LinkFields {
  uint8_t Model, Flags, Trunks, Extensions;
  const char* Version;
  // Day counts from 01-01-1980 and Units are 6 seconds long: 7305 gives 01-01-2000, and 14399 x 6
  // = 86394 s gives 23:59:54.
  uint16_t Factory, Day, Units;
  const char* Name;
  const char* Line;  // UTF-8
};

}  // namespace

TEST(StatusLine, Compose) {
  // Without a name the type number is trunks plus extensions, 4 + 16 = 20; a name replaces the
  // type. The factory number is left out for model 1 and when it is 0.
  const LinkFields cases[] = {
      {1, 0x08, 4, 16, "10.2", 0, 7304, 14399, "", "Korvalis Р20  Версия ПО:10.2  Офис   31-12-1999  23:59:54"},
      {1, 0x01, 6, 32, "12.2", 77, 0, 0, "", "Korvalis Р38D  Версия ПО:12.2  АТС   01-01-1980  00:00:00"},
      {2, 0x07, 6, 26, "3.1", 42, 7305, 1, "", "Korvalis С32  зав.N 00042  Версия ПО:3.1   01-01-2000  00:00:06"},
      {3, 0x07, 6, 26, "3.1", 0, 7305, 1, "", "Korvalis Т32  Версия ПО:3.1   01-01-2000  00:00:06"},
      {2, 0x01, 6, 26, "4.0", 1234, 7305, 0, "Узел-2",
       "Korvalis Узел-2  зав.N 01234  Версия ПО:4.0   01-01-2000  00:00:00"},
      {5, 0x00, 6, 26, "4.0", 1234, 7305, 0, "", "Korvalis  ?"},
  };
  for (const LinkFields& c : cases) {
    // This rig is never identified, so nothing overwrites the fields set below.
    ServRig rig(1, 0, 1);
    link::StationLink& l = rig.link;
    l.Model = c.Model, l.StationFlags = c.Flags, l.Trunks = c.Trunks, l.Extensions = c.Extensions;
    l.Version = c.Version, l.FactoryNumber = c.Factory, l.StationDay = c.Day, l.StationTime = c.Units;
    EXPECT_EQ(text::ToUtf8(stnserv::ComposeStatusLine(l, text::FromUtf8(c.Name))), c.Line);
  }
}

TEST(StatusLine, ShownOnTheConsole) {
  ServRig rig(2, 0x03, 2);
  rig.core.MutableId().Name = "Центр"_cp;
  rig.core.MutableId().FactoryNumber = 5;
  ASSERT_TRUE(rig.Identify());
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(stnserv::ShowStatus(rig.s, true));
  std::string out = ::testing::internal::GetCapturedStdout();
  const std::string start = "\nStnserv -- Korvalis Центр  зав.N 00005  Версия ПО:12.2   ";
  // Only the start is compared, because the date and time after it change from run to run.
  EXPECT_EQ(out.substr(0, start.size()), start);
  EXPECT_EQ(out.back(), '\n');
}

// /t sends the PC clock (seconds cut to whole units) and needs an empty answer.
TEST(SetClock, SendsThePcClock) {
  ServRig rig(1, 0, 1);
  ASSERT_TRUE(rig.Identify());
  // Puts the exchange 400 days behind, so the small offset checked below can only come from the
  // request.
  rig.core.SetClockOffset(-86400 * 400);
  ASSERT_TRUE(stnserv::SetClock(rig.s));
  EXPECT_EQ(rig.err.Code, 0);
  // Read after the sending, so the sent time cannot be later; cutting to 6 s units loses up to 5
  // s, and the limit of 8 leaves a little for the run.
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  const int secondsOfDay = tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
  const int sent = rig.link.StationTime * 6;
  EXPECT_LE(sent, secondsOfDay);
  EXPECT_GT(sent, secondsOfDay - 8);
  EXPECT_LT(std::llabs(rig.core.ClockOffset()), 8);
  EXPECT_EQ(rig.Requests().back(), "85");
}

TEST(SetClock, FailuresAreComErrors) {
  // An answer that carries data fails just as a missing one does.
  for (const char* fault : {"nonempty:85", "silence:85:1:0"}) {
    ServRig rig(1, 0, 1);
    ASSERT_TRUE(rig.Identify());
    rig.Fault(fault);
    EXPECT_FALSE(stnserv::SetClock(rig.s)) << fault;
    EXPECT_EQ(rig.err.Code, common::ERR_COM);
    EXPECT_STREQ(rig.err.Place, "Stnserv");
    EXPECT_EQ(std::string(rig.err.Detail), ": время"_cp);
  }
}

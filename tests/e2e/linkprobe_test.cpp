// linkprobe, the tool for trying a line: it prints what the exchange sent
// without letting it command the terminal, and no option of it loses a call
// record or writes to the exchange.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e_rig.h"

namespace kvt::e2e {
namespace {

// In the working directory dir, which keeps the line found (COM1.stnserv-line).
RunResult Probe(const std::string& dir, const Exchange& x, const Strings& args) {
  RunOptions o;
  o.cwd = dir;
  o.env = {{"KVT_COM1", x.Slave()}};
  return testing::Run(Bin("linkprobe"), args, o);
}

Strings Understood(const Exchange& x) {
  Strings requests = x.Requests();
  requests.erase(std::remove(requests.begin(), requests.end(), "00"), requests.end());
  return requests;
}

// --fetch reads the current record with request 02 and leaves it there;
// --query reads, but a request that drops the record (03) or writes is
// refused before anything is sent, also when it would go out as the first
// byte of a two-byte request (0300 is 03 and then 00 on the line).
TEST(Linkprobe, NeverDropsACallRecord) {
  struct Case {
    Strings Args;
    int Status;
    Strings Requests;  // understood by the exchange, without the speed probes
  } cases[] = {
      {{"--fetch"}, 0, {"01", "02"}}, {{"--fetch", "--query", "4001"}, 0, {"01", "4001", "02"}},
      {{"--query", "03"}, 3, {}},     {{"--query", "0x03"}, 3, {}},
      {{"--query", "85"}, 3, {}},     {{"--query", "88"}, 3, {}},
      {{"--query", "0300"}, 3, {}},   {{"--query", "8500"}, 3, {}},
      {{"--query", "C001"}, 3, {}},   {{"--query", "08"}, 0, {"01", "08"}},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.Args) shown += a + " ";
    SCOPED_TRACE("linkprobe " + shown);
    TempDir dir;
    Exchange x(dir.path, {"--records", "3"});
    ASSERT_TRUE(x.Started());
    const RunResult r = Probe(dir.path, x, c.Args);
    EXPECT_EQ(r.status, c.Status) << r.out << r.err;
    if (c.Status == 0 && c.Args[0] == "--fetch") {
      EXPECT_NE(r.out.find("\nrecord "), std::string::npos) << r.out;
    }
    if (c.Status == 3) {
      EXPECT_NE(r.err.find("запрос не посылается"), std::string::npos) << r.err;
    }
    ASSERT_EQ(x.Stop(), 0);
    EXPECT_EQ(Understood(x), c.Requests);
    EXPECT_EQ(x.Kept(), x.Original());
  }
  const RunResult help = testing::Run(Bin("linkprobe"), {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("linkprobe никогда не удаляет записи о звонках"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace kvt::e2e

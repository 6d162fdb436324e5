// Every size of exchange through both programs that read its tables: the
// programming program's file written from the exchange and programmed back,
// and stndiff between that file and the exchange and between the file and
// itself. A size the tables hold works with no difference; any other is
// refused with status 2 and the reason before a table is asked for, and a
// file whose header gives it is refused as malformed. stndiff only reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "e2e_rig.h"
#include "table_exchanges.h"

namespace kvt::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kSizeRefusal = "- Программа работает со станциями до 6 СЛ и от 1 до 32 АЛ";

RunResult RunIn(const std::string& program, const std::string& cwd, const std::string& com1, const Strings& args) {
  RunOptions o;
  o.cwd = cwd;
  o.env = {{"KVT_COM1", com1}, {"LANG", "C.UTF-8"}};
  return testing::Run(Bin(program), args, o);
}

std::string Golden() { return Slurp(std::string(KVT_TEST_SOURCE_DIR) + "/tests/e2e/data/stnprog/v12.2.dat"); }

bool AnyCodeFrom(const Strings& codes, int first) {
  return std::any_of(codes.begin(), codes.end(),
                     [&](const std::string& c) { return std::stoi(c, nullptr, 16) >= first; });
}

struct Size {
  int trunks, extensions;
  bool intercom;
  std::string Name() const {
    return std::to_string(trunks) + " trunks, " + std::to_string(extensions) + " extensions" +
           (intercom ? ", intercom" : "");
  }
};

void ServedSizeWorks(const Size& s) {
  TempDir dir;
  Exchange x(dir.path, {"--speed", "19200", "--trunks", std::to_string(s.trunks), "--extensions",
                        std::to_string(s.extensions), "--flags", s.intercom ? "1" : "0"});
  ASSERT_TRUE(x.Started());
  const RunResult read = RunIn("stnprog", dir.path, x.Slave(), {"/n:1", "/o:a.dat"});
  ASSERT_EQ(read.status, 0) << s.Name() << read.out << read.err;
  char header[32];
  std::snprintf(header, sizeof header, "\r\n%02i %03i %i 01 12.2\r\n", s.trunks, s.extensions, s.intercom ? 1 : 0);
  EXPECT_NE(Slurp(dir / "a.dat").find(header), std::string::npos) << s.Name();

  const std::size_t before = x.Requests().size();
  for (const Strings& args : {Strings{"/n:1", "a.dat"}, Strings{"a.dat", "a.dat"}}) {
    const RunResult d = RunIn("stndiff", dir.path, x.Slave(), args);
    EXPECT_EQ(d.status, 0) << s.Name() << " " << args[0] << d.out << d.err;
    EXPECT_EQ(d.out, "Различий нет\n") << s.Name() << " " << args[0];
  }
  const Strings asked = x.Requests();
  EXPECT_FALSE(AnyCodeFrom(Strings(asked.begin() + static_cast<long>(before), asked.end()), 0x80)) << s.Name();

  const RunResult back = RunIn("stnprog", dir.path, x.Slave(), {"/n:1", "/i:a.dat"});
  EXPECT_EQ(back.status, 0) << s.Name() << back.out << back.err;
  x.Stop();
  const Strings requests = TableRequests(x), writes = WriteRequests(s.trunks, s.extensions);
  EXPECT_NE(std::search(requests.begin(), requests.end(), writes.begin(), writes.end()), requests.end()) << s.Name();
}

void OtherSizeIsRefused(const Size& s) {
  TempDir dir;
  Spit(dir / "in.dat", Golden());
  Exchange x(dir.path, {"--speed", "19200", "--trunks", std::to_string(s.trunks), "--extensions",
                        std::to_string(s.extensions), "--flags", s.intercom ? "1" : "0"});
  ASSERT_TRUE(x.Started());
  for (const Strings& args : {Strings{"/n:1", "/o:a.dat"}, Strings{"/n:1", "/i:in.dat"}}) {
    const RunResult r = RunIn("stnprog", dir.path, x.Slave(), args);
    EXPECT_EQ(r.status, 2) << s.Name() << " " << args[1] << r.out << r.err;
    EXPECT_NE(r.out.find(kSizeRefusal), std::string::npos) << s.Name() << r.out;
  }
  const RunResult d = RunIn("stndiff", dir.path, x.Slave(), {"/n:1", "in.dat"});
  EXPECT_EQ(d.status, 2) << s.Name() << d.err;
  EXPECT_NE(d.err.find(kSizeRefusal), std::string::npos) << s.Name() << d.err;
  EXPECT_EQ(d.out, "");
  EXPECT_FALSE(fs::exists(dir / "a.dat"));
  x.Stop();
  for (const std::string& code : x.Requests()) EXPECT_TRUE(code == "00" || code == "01") << s.Name() << " " << code;
}

class ExchangeOfTrunks : public ::testing::TestWithParam<int> {};

TEST_P(ExchangeOfTrunks, WorksOrIsRefusedWithTheReason) {
  const int trunks = GetParam();
  for (const Size& s :
       {Size{trunks, 1, false}, Size{trunks, 16, true}, Size{trunks, 32, false}, Size{trunks, 32, true}}) {
    if (trunks <= 6) {
      ServedSizeWorks(s);
    } else {
      OtherSizeIsRefused(s);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ExchangeSizes, ExchangeOfTrunks, ::testing::Values(0, 1, 6, 7, 8));

// A file whose header gives a size the tables cannot hold is malformed at
// its header line, for both programs, with or without a 7th trunk line's row.
TEST(ExchangeSizes, AFileOfAnotherSizeIsMalformedAtItsHeader) {
  const std::string golden = Golden();
  const std::string header = "\r\n06 032 1 01 12.2\r\n";
  const std::size_t at = golden.find(header);
  ASSERT_NE(at, std::string::npos);
  const std::string headerLine =
      "big.dat, строка " + std::to_string(std::count(golden.begin(), golden.begin() + at + 2, '\n') + 1);
  for (const char* size : {"07 032 1 01 12.2", "08 016 0 01 12.2", "06 033 1 01 12.2", "06 000 1 01 12.2"}) {
    TempDir dir;
    std::string text = golden;
    text.replace(text.find(header), header.size(), std::string("\r\n") + size + "\r\n");
    Spit(dir / "big.dat", text);
    const RunResult p = RunIn("stnprog", dir.path, dir / "none", {"/i:big.dat", "/o:out.dat"});
    EXPECT_EQ(p.status, 37) << size << p.out;
    const RunResult d = RunIn("stndiff", dir.path, dir / "none", {"big.dat", "big.dat"});
    EXPECT_EQ(d.status, 37) << size << d.err;
    EXPECT_NE(d.err.find(headerLine), std::string::npos) << size << d.err;
  }
}

}  // namespace
}  // namespace kvt::e2e

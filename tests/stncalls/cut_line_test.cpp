// A text output whose last line was cut (a power loss, an editor) and then
// downloaded into again by stnserv: the cut line stays a line of its own,
// nothing before it is rewritten, and stncalls takes every whole record and
// tells the cut one.
#include <gtest/gtest.h>

#include <filesystem>

#include "calls_rig.h"

namespace kvt::stncalls {
namespace {

TEST(CutLine, ADownloadAfterACutLineStartsOnALineOfItsOwn) {
  struct Case {
    int Kind;
    int CutLine;  // the listing's header comes first
  };
  for (Case c : {Case{3, 10}, Case{2, 13}}) {
    SCOPED_TRACE("/b:" + std::to_string(c.Kind));
    TempDir dir;
    std::filesystem::create_directory(dir / "baza");
    ASSERT_EQ(Download(dir.path, c.Kind, 10, 1), 0);
    const std::string whole = Slurp(dir / "kvt_dat.txt");
    const std::string cut = whole.substr(0, whole.size() - 25);
    Spit(dir / "kvt_dat.txt", cut);
    ASSERT_EQ(Download(dir.path, c.Kind, 10, 2), 0);
    const std::string grown = Slurp(dir / "kvt_dat.txt");
    EXPECT_EQ(grown.substr(0, cut.size() + 2), cut + "\r\n");
    RunResult r = Stncalls(dir.path, {"import", "kvt_dat.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("kvt_dat.txt: строка " + std::to_string(c.CutLine) + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("добавлено звонков: 19, уже были: 0"), std::string::npos) << r.out << r.err;
  }
}

}  // namespace
}  // namespace kvt::stncalls

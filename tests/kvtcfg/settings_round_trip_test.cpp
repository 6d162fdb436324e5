// Settings round trip over random values: every field of both forms and the
// station table, the texts that could break a line among them, saved by the
// editor and read back by each program that reads the file, give the same
// values; the lines the forms do not show come back byte for byte.
// KVT_SEED=n replays a run; KVT_ROUNDS=n sets how many values are tried.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include "common/cfg_lines.h"
#include "kvtcfg/form_buffers.h"
#include "kvtcfg_rig.h"

namespace kvt::kvtcfg_test {
namespace {

using common::TablesCfg;

unsigned long EnvNumber(const char* name, unsigned long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoul(v, nullptr, 10) : fallback;
}

class Values {
 public:
  explicit Values(unsigned long seed) : rng_(seed) {}

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  char OneOf(const std::string& set) {
    return set[static_cast<std::size_t>(Pick(0, static_cast<int>(set.size()) - 1))];
  }

  // Characters a field of the template may hold, with the ones that could
  // break a line: "%" anywhere, blanks at both ends.
  std::string Text(int maxChars, const std::string& alphabet) {
    std::string t;
    const int n = Pick(0, maxChars);
    for (int i = 0; i < n; ++i) t += Pick(0, 5) == 0 ? OneOf(" %") : OneOf(alphabet);
    return t;
  }

 private:
  std::mt19937 rng_;
};

std::string Cp866Printable() {
  std::string s;
  for (int c = 32; c < 256; ++c)
    if (c != 127) s += static_cast<char>(c);
  return s;
}

std::string PathCharacters() {
  std::string s;
  for (char c : Cp866Printable())
    if (std::string("*?;,=+<>|[]\"").find(c) == std::string::npos) s += c;
  return s;
}

std::string Trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The value a form's text field keeps; one the form's check refuses is
// typed again, as the user must.
std::string KeptText(Values& v, int width, const std::string& alphabet) {
  for (;;) {
    std::string t = v.Text(width, alphabet);
    if (common::CfgLineKeeps(t.c_str())) return t;
    EXPECT_FALSE(!t.empty() && Trimmed(t)[0] != '%') << "refused: \"" << t << '"';
  }
}

void Put(kvtcfg::FormBuffers& b, int line, const std::string& text) {
  char* buf = b.Buf(line);
  std::memset(buf, 0, static_cast<std::size_t>(kvtcfg::Layout(line).width) + 1);
  std::memcpy(buf, text.data(), text.size());
}

std::string FiledYes(Values& v) { return std::string(1, v.OneOf("YNyn")); }

// Random buffers as the two forms and the station table leave them.
void FillForms(Values& v, kvtcfg::FormBuffers& b) {
  Put(b, common::kCfgPortIrq, std::string(1, v.OneOf("1234")) + " " + v.OneOf(" 034"));
  Put(b, common::kCfgParamFile, KeptText(v, 40, PathCharacters()));
  for (int line : {common::kCfgMono, common::kCfgExtraCheck, common::kCfgOutCityUncounted, common::kCfgOutNumbersHidden,
                   common::kCfgIncomingUncounted, common::kCfgUnaccountedDeleted, common::kCfgRussianInvoices,
                   common::kCfgStopOnInputErrors})
    Put(b, line, FiledYes(v));
  Put(b, common::kCfgCallFileType, std::string(1, v.OneOf(" 123")));
  const int count = v.Pick(1, kvtcfg::FormBuffers::kMaxStations);
  std::string stations = (count < 10 ? " " : "") + std::to_string(count) + " ";
  for (int i = 0; i < count; ++i) stations += v.OneOf("ABCabc");
  Put(b, common::kCfgBillStations, stations);
  Put(b, common::kCfgPrinter,
      std::string(1, v.OneOf("LPTCOM")) + v.OneOf("LPTCOM ") + v.OneOf("LPTCOM ") + v.OneOf("1234 "));
  Put(b, common::kCfgFirmName, KeptText(v, 40, Cp866Printable()));
  Put(b, common::kCfgTax, common::FormatFixed(v.Pick(0, 999) / 10.0, 4, 1));
  for (int line : {common::kCfgCoefCity, common::kCfgCoefLongDistance, common::kCfgCoefInternational})
    Put(b, line, common::FormatFixed(v.Pick(0, 999) / 100.0, 4, 2));
}

// Lines 10 to 20 as another program left them in the file (the editor shows
// none of them).
std::string FileWithUnshownLines(Values& v, std::vector<std::string>& unshown) {
  std::string file;
  unshown.clear();
  for (int n = 1; n <= TablesCfg::kLines; ++n) {
    std::string line = "x";
    if (n >= common::kCfgBillHour1 && n <= common::kCfgBillValue6) {
      const int width = kvtcfg::Layout(n).width;
      line = std::string(1, v.OneOf("0123456789.,x"));
      while (static_cast<int>(line.size()) < width && v.Pick(0, 1)) line += v.OneOf("0123456789. ,x");
      line = Trimmed(line);
      unshown.push_back(line);
    }
    file += line + "\r\n";
  }
  return file + "%\r\n";
}

TEST(SettingsRoundTrip, EveryFieldComesBackFromTheFile) {
  const unsigned long seed = EnvNumber("KVT_SEED", static_cast<unsigned long>(std::time(nullptr)));
  const unsigned long rounds = EnvNumber("KVT_ROUNDS", 200);
  std::printf("settings round trip: seed %lu (KVT_SEED=%lu replays it), %lu rounds\n", seed, seed, rounds);
  Values v(seed);
  for (unsigned long round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round) + " of seed " + std::to_string(seed));
    Rig rig;
    std::vector<std::string> unshown;
    Spit(rig.dir / "baza/Tables.cfg", FileWithUnshownLines(v, unshown));
    rig.Load();
    FillForms(v, rig.k.Bufs);
    const kvtcfg::FormBuffers edited = rig.k.Bufs;
    rig.cfg.Changed = true;  // the completed forms, which showed every line but 10 to 20
    for (int n = 1; n <= TablesCfg::kLines; ++n)
      if (n < common::kCfgBillHour1 || n > common::kCfgBillValue6) rig.k.Bufs.MarkShown(rig.k.Bufs.Buf(n));
    rig.k.Bufs.Store(rig.cfg);
    ASSERT_TRUE(rig.cfg.Save()) << text::ToUtf8(rig.cfg.SaveFailure());

    // The editor's next run.
    TablesCfg again("baza\\Tables.cfg");
    ASSERT_TRUE(again.Load());
    kvtcfg::FormBuffers back;
    back.Fill(again);
    for (int n = 1; n <= TablesCfg::kLines; ++n) {
      if (n >= common::kCfgBillHour1 && n <= common::kCfgBillValue6) {
        EXPECT_EQ(again.Line(n), unshown[static_cast<std::size_t>(n - common::kCfgBillHour1)]) << "line " << n;
        continue;
      }
      std::string want = edited.Buf(n), got = back.Buf(n);
      if (n == common::kCfgBillStations) {  // the count as a number, the letters from their place
        EXPECT_EQ(common::ReadDecimal(got.substr(0, 2).c_str()), common::ReadDecimal(want.substr(0, 2).c_str()));
        want = want.substr(kvtcfg::FormBuffers::kLettersAt);
        got = got.substr(kvtcfg::FormBuffers::kLettersAt);
      }
      if (kvtcfg::Layout(n).kind == kvtcfg::LineKind::YesIsOne || kvtcfg::Layout(n).kind == kvtcfg::LineKind::YesIsZero)
        want = (want == "Y" || want == "y") ? "Y" : "N";
      EXPECT_EQ(Trimmed(got), Trimmed(want)) << "line " << n;
    }
    // The service program: the interrupt choice and the extra check.
    const char irq = edited.Buf(common::kCfgPortIrq)[2];
    EXPECT_EQ(common::CfgIrqChoice(again), irq == ' ' ? -1 : irq - '0');
    const std::string extra = edited.Buf(common::kCfgExtraCheck);
    EXPECT_EQ(again.LineInt(common::kCfgExtraCheck) != 0, extra == "Y" || extra == "y");
    // The programming program: the parameter file.
    EXPECT_EQ(std::string(again.Line(common::kCfgParamFile)), Trimmed(edited.Buf(common::kCfgParamFile)));
    again.Changed = false;
  }
}

}  // namespace
}  // namespace kvt::kvtcfg_test

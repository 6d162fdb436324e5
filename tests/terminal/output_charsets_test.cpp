// stndiff and stncalls under a Russian locale of each usual charset, with the
// arguments typed in it: what a person reads (stndiff's text form and its
// messages; stncalls' tables, messages, usage and import lines, the progress
// line on a terminal) is the UTF-8 run's text in the charset, a character the
// charset lacks as its stand-in; CSV, JSON and the chart are the UTF-8 run's
// very bytes. Locales are made for the test with localedef in its own folder;
// a charset whose locale cannot be made is left out with the reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_rig.h"
#include "terminal/locales.h"

namespace kvt::e2e {
namespace {

struct Charset {
  const char* Name;    // iconv's name, as nl_langinfo gives it
  const char* Locale;  // the locale made for it
  const char* Tariff;  // kTariff as the charset shows it (in UTF-8)
};

// A tariff's name with a sign KOI8-R lacks, one no charset here but UTF-8
// has, and one code page 866 lacks but ISO 8859-5 has.
constexpr const char* kTariff = "Межгород №1 € §";

const Charset kCharsets[] = {
    {"KOI8-R", "ru_RU.KOI8-R", "Межгород N1 ? ?"},
    {"IBM866", "ru_RU.IBM866", "Межгород №1 ? ?"},
    {"ISO-8859-5", "ru_RU.ISO-8859-5", "Межгород №1 ? §"},
};

struct Case {
  const char* Program;
  Strings Args;    // as typed, in UTF-8
  bool ForPerson;  // standard output is a text for a person (else data in UTF-8)
};

// libp11-kit, which libpq brings into stncalls, makes a locale in its
// constructor, and with LOCPATH set the C library keeps the path list it built
// for it (argz) to the end: a sanitizer build's leak check passes over that
// list, which the suite's code never builds.
std::string LeakOptions(const TempDir& dir) {
  Spit(dir / "lsan.supp", "leak:argz_add_sep\n");  // with or without its C library prefix
  const char* given = std::getenv("LSAN_OPTIONS");
  // The list of suppressions used would stand in standard error after the
  // program's own lines.
  return (given && *given ? std::string(given) + ":" : std::string()) + "suppressions=" + (dir / "lsan.supp") +
         ":print_suppressions=0";
}

RunOptions In(const TempDir& dir, const char* locale) {
  RunOptions o;
  o.cwd = dir.path;
  o.env = {{"LOCPATH", dir / "locales"}, {"LANG", locale}, {"LSAN_OPTIONS", LeakOptions(dir)}};
  return o;
}

Strings Typed(const Charset& c, const Strings& utf8) {
  Strings typed;
  for (const std::string& a : utf8) typed.push_back(testing::InCharset(c.Name, a));
  return typed;
}

std::string WithTariffShown(std::string text, const Charset& c) {
  for (std::size_t at; (at = text.find(kTariff)) != std::string::npos;)
    text.replace(at, std::strlen(kTariff), c.Tariff);
  return text;
}

// The charsets whose locale could be made in the folder.
std::vector<Charset> MadeLocales(const TempDir& dir) {
  std::filesystem::create_directories(dir / "locales");
  std::vector<Charset> made;
  for (const Charset& c : kCharsets) {
    const std::string why = testing::MakeLocale(dir / "locales", c.Name, c.Locale);
    if (why.empty())
      made.push_back(c);
    else
      std::printf("left out: %s\n", why.c_str());
  }
  return made;
}

// Each case under C.UTF-8, then under each charset, against what the UTF-8 run wrote.
void RunInEachCharset(const TempDir& dir, const std::vector<Charset>& charsets, const std::vector<Case>& cases) {
  for (const Case& k : cases) {
    const RunResult base = testing::Run(Bin(k.Program), k.Args, In(dir, "C.UTF-8"));
    for (const Charset& c : charsets) {
      std::string run = std::string(c.Locale) + ": " + k.Program;
      for (const std::string& a : k.Args) run += " " + a;
      SCOPED_TRACE(run);
      const RunResult r = testing::Run(Bin(k.Program), Typed(c, k.Args), In(dir, c.Locale));
      EXPECT_EQ(r.status, base.status) << base.err;
      EXPECT_EQ(r.out, k.ForPerson ? testing::InCharset(c.Name, WithTariffShown(base.out, c)) : base.out);
      EXPECT_EQ(r.err, testing::InCharset(c.Name, base.err));
    }
  }
}

TEST(OutputCharsets, StndiffTextAndMessagesInTheCharsetCsvAndJsonInUtf8) {
  TempDir dir;
  const std::vector<Charset> charsets = MadeLocales(dir);
  if (charsets.empty()) GTEST_SKIP() << "no locale could be made";
  const std::string full = Slurp(std::string(KVT_TEST_SOURCE_DIR) + "/tests/e2e/data/stnprog/v12.2.dat");
  Spit(dir / "a.dat", full);
  const auto from = full.find("% 01 000"), to = full.find("% 02 000");
  Spit(dir / "новый.dat", full.substr(0, from) + full.substr(to));  // no timers: a note, and differences
  RunInEachCharset(dir, charsets,
                   {{"stndiff", {"a.dat", "новый.dat"}, true},
                    {"stndiff", {"--format", "csv", "a.dat", "новый.dat"}, false},
                    {"stndiff", {"--format", "json", "a.dat", "новый.dat"}, false},
                    {"stndiff", {"--format", "xml", "a.dat", "новый.dat"}, true},  // the reason and the usage
                    {"stndiff", {"--help"}, true}});
}

TEST(OutputCharsets, StncallsTablesAndMessagesInTheCharsetDataAndChartInUtf8) {
  TempDir dir;
  const std::vector<Charset> charsets = MadeLocales(dir);
  if (charsets.empty()) GTEST_SKIP() << "no locale could be made";
  std::filesystem::create_directories(dir / "baza");
  std::string tariffs = "# currency: руб.\n";
  for (char prefix = '0'; prefix <= '7'; ++prefix)
    tariffs += std::string(1, prefix) + ";" + kTariff + ";12.50;60;60;0\n";
  Spit(dir / "baza/tariffs.txt", tariffs);  // the default tariffs; numbers from 8 on are without one
  ASSERT_EQ(testing::Run(Bin("calls_gen"), {"3", "1", "1", "40", "5", "3", dir / "Звонки.txt"}).status, 0);
  const RunResult imported =
      testing::Run(Bin("stncalls"), {"import", "--exchange", "Офис", "Звонки.txt"}, In(dir, "C.UTF-8"));
  ASSERT_EQ(imported.status, 0) << imported.err;

  RunInEachCharset(dir, charsets,
                   {{"stncalls", {"report", "--exchange", "Офис"}, true},
                    {"stncalls", {"report", "--exchange", "Офис", "--by", "exchange", "--format", "csv"}, false},
                    {"stncalls", {"report", "--exchange", "Офис", "--format", "json"}, false},
                    {"stncalls", {"list", "--exchange", "Офис"}, true},
                    {"stncalls", {"list", "--exchange", "Офис", "--format", "csv", "--sep", ";"}, false},
                    {"stncalls", {"list", "--exchange", "Офис", "--format", "json"}, false},
                    {"stncalls", {"exchanges"}, true},
                    {"stncalls", {"report", "--exchange", "Склад"}, true},  // an exchange the store lacks
                    {"stncalls", {"report", "--by", "год"}, true},          // the reason and the usage
                    {"stncalls", {"prune", "--exchange", "Офис", "--before", "2000-01-01"}, true},
                    {"stncalls", {"--help"}, true}});

  const Strings chart = {"chart", "--exchange", "Офис", "--by", "day", "--out", "chart.svg"};
  ASSERT_EQ(testing::Run(Bin("stncalls"), chart, In(dir, "C.UTF-8")).status, 0);
  const std::string svg = Slurp(dir / "chart.svg");
  EXPECT_NE(svg.find("Станция: Офис"), std::string::npos) << svg;
  for (const Charset& c : charsets) {
    std::filesystem::remove(dir / "chart.svg");
    EXPECT_EQ(testing::Run(Bin("stncalls"), Typed(c, chart), In(dir, c.Locale)).status, 0) << c.Locale;
    EXPECT_EQ(Slurp(dir / "chart.svg"), svg) << c.Locale;
  }

  // On a terminal of the charset, which charset_pty turns back into UTF-8:
  // the progress line (cleared after it) and the summary, the file named as typed.
  for (const Charset& c : charsets) {
    Strings args = {c.Name, Bin("stncalls")};
    for (const std::string& a : Typed(c, {"import", "--exchange", "Офис", "Звонки.txt"})) args.push_back(a);
    const RunResult r = testing::Run(Bin("charset_pty"), args, In(dir, c.Locale));
    EXPECT_EQ(r.status, 0) << c.Locale << r.out;
    EXPECT_NE(r.out.find("\rфайл 1 из 1 (Звонки.txt): чтение"), std::string::npos) << c.Locale << r.out;
    EXPECT_NE(r.out.find("добавлено звонков: 0, уже были: 40 (Звонки.txt: добавлено 0, уже были 40)"),
              std::string::npos)
        << c.Locale << r.out;
  }
}

// The small tools' usage texts and messages are Russian in every charset.
TEST(OutputCharsets, MkcalldbAndLinkprobeTextsInTheCharset) {
  TempDir dir;
  const std::vector<Charset> charsets = MadeLocales(dir);
  if (charsets.empty()) GTEST_SKIP() << "no locale could be made";
  RunInEachCharset(dir, charsets,
                   {{"mkcalldb", {"--help"}, true},
                    {"mkcalldb", {"--model2", "звонки.dbf"}, true},  // the usage on standard error
                    {"linkprobe", {"--help"}, true},
                    {"linkprobe", {"--query", "03"}, true}});
}

// A reason from each of its sources reaches a person whole, whatever the
// charset: the system's for a file in a Cyrillic folder, SQLite's and libpq's
// (beside a Cyrillic path), the damage an import finds; the names as typed,
// the program's words as they read. A file's name with a sign code page 866
// lacks keeps it in the progress line on a UTF-8 terminal.
TEST(OutputCharsets, StncallsReasonsFromEverySourceReadRightInTheCharset) {
  TempDir dir;
  std::vector<Charset> charsets = MadeLocales(dir);
  charsets.insert(charsets.begin(), {"UTF-8", "C.UTF-8", kTariff});
  std::filesystem::create_directories(dir / "Папка");
  Spit(dir / "Папка/calls.db", "это не база\n");
  ASSERT_EQ(testing::Run(Bin("calls_gen"), {"3", "1", "1", "4", "5", "3", dir / "Звонки.txt"}).status, 0);
  Spit(dir / "Звонки.txt", Slurp(dir / "Звонки.txt") + "вот и не запись\r\n");
  const std::string socketDir = dir / "Папка";
  const struct {
    Strings Args;
    std::string Err;
  } cases[] = {
      {{"import", "--db", "sqlite:Архив.sqlite", "Папка/Нет.txt"},
       "stncalls: Папка/Нет.txt: нет такого файла или папки\n"},
      {{"import", "--db", "sqlite:Папка/calls.db", "Звонки.txt"},
       "stncalls: Папка/calls.db: journal_mode: file is not a database\n"},
      {{"import", "--db", "postgresql:///calls?host=" + socketDir, "Звонки.txt"},
       "stncalls: postgresql:///calls?host=" + socketDir + ": connection to server on socket \"" + socketDir +
           "/.s.PGSQL.5432\" failed: No such file or directory\n\tIs the server running locally and accepting "
           "connections on that socket?\n"},
      {{"import", "--db", "sqlite:Архив.sqlite", "Звонки.txt"},
       "stncalls: Звонки.txt: строка 5: знак 1 не на месте: поле \"дата\" не в виде записи stnserv; запись "
       "пропущена\nstncalls: Звонки.txt: повреждённых записей пропущено: 1, целых взято: 4\n"},
  };
  for (const Charset& c : charsets) {
    for (const auto& k : cases) {
      SCOPED_TRACE(std::string(c.Locale) + ": " + k.Args.back());
      std::filesystem::remove(dir / "Архив.sqlite");
      const RunResult r = testing::Run(Bin("stncalls"), Typed(c, k.Args), In(dir, c.Locale));
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, testing::InCharset(c.Name, k.Err));
    }
  }

  const std::string euro = "Звонки €.txt";
  std::filesystem::copy_file(dir / "Звонки.txt", dir / euro);
  const RunResult r =
      testing::Run(Bin("charset_pty"), {"UTF-8", Bin("stncalls"), "import", "--db", "sqlite:Архив.sqlite", euro},
                   In(dir, "C.UTF-8"));
  EXPECT_NE(r.out.find("\rфайл 1 из 1 (Звонки €.txt): чтение"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Звонки €.txt: строка 5"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace kvt::e2e

// The terminal in the locale's charset: under a Russian locale of each usual
// charset the status line reads right and Cyrillic typed into a settings field
// lands in the file as code page 866. The programs run on a pseudo-terminal of
// that charset (charset_pty) inside a UTF-8 tmux pane, so the pane shows what
// a terminal of that charset would. Locales are made for the test with
// localedef in its own folder (LOCPATH); a charset whose locale cannot be made
// is skipped with the reason. A file name given on the command line in the
// charset names the file, and the line on standard error comes back in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "e2e/e2e_rig.h"
#include "e2e/settings_file.h"
#include "support/tmux_checks.h"
#include "terminal/locales.h"

namespace kvt::e2e {
namespace {

using testing::TmuxSession;

struct Charset {
  const char* Name;    // iconv's name, as nl_langinfo gives it
  const char* Locale;  // the locale made for it
  const char* Corner;  // the main frame's top left corner in it
};

const Charset kCharsets[] = {
    {"UTF-8", "ru_RU.UTF-8", "╔"},
    {"KOI8-R", "ru_RU.KOI8-R", "╔"},
    {"IBM866", "ru_RU.IBM866", "╔"},
    {"ISO-8859-5", "ru_RU.ISO-8859-5", "+"},  // it has no box lines: their stand-ins
};

std::string MakeLocale(const std::string& dir, const Charset& c) { return testing::MakeLocale(dir, c.Name, c.Locale); }

std::unique_ptr<TmuxSession> InCharset(const TempDir& dir, const Charset& c, const std::string& command) {
  TmuxSession::Options o;
  o.rows = 24;
  o.cwd = dir.path;
  o.env = {{"LOCPATH", dir / "locales"}, {"LANG", c.Locale}, {"KVT_COM1", dir / "tty"}};
  return std::make_unique<TmuxSession>(
      "'" + Bin("charset_pty") + "' " + c.Name + " " + command + "; echo status=$?; sleep 60", o);
}

std::string InCharset(const Charset& c, const std::string& utf8) { return testing::InCharset(c.Name, utf8); }

// A download into a listing named in Cyrillic, the name given in the charset.
void NamedInCharset(const TempDir& dir, const Charset& c) {
  Exchange x(dir.path, {"--link", dir / "tty", "--records", "2"});
  ASSERT_TRUE(x.Started());
  testing::RunOptions o;
  o.cwd = dir.path;
  o.env = {{"LOCPATH", dir / "locales"}, {"LANG", c.Locale}, {"KVT_COM1", dir / "tty"}};
  const testing::RunResult r = testing::Run(Bin("stnserv"), {"/n:1", "/b:2", InCharset(c, "/o:Звонки.txt")}, o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "Звонки.txt"));
  EXPECT_NE(r.err.find(InCharset(c, "сохранено записей: 2 в Звонки.txt")), std::string::npos) << r.err;
}

void RunCharset(const Charset& c) {
  TempDir dir;
  std::filesystem::create_directories(dir / "locales");
  std::filesystem::create_directory(dir / "baza");
  const std::string why = MakeLocale(dir / "locales", c);
  if (!why.empty()) GTEST_SKIP() << why;
  Spit(dir / "baza/Tables.cfg", CfgFile());
  Spit(dir / "baza/STNBILL.exe", "");  // the billing form is offered only beside it
  NamedInCharset(dir, c);

  {  // the status line, on the screen and on the console after it
    Exchange x(dir.path, {"--link", dir / "tty", "--records", "1"});
    ASSERT_TRUE(x.Started());
    auto t = InCharset(dir, c, "'" + Bin("stnserv") + "' /n:1 /a");
    ASSERT_TRUE(t->Started()) << t->Error();
    ASSERT_TRUE(t->WaitFor("status=0", 20000)) << t->AllText();
    EXPECT_NE(t->AllText().find("Версия ПО:12.2"), std::string::npos) << t->AllText();
  }

  auto t = InCharset(dir, c, "'" + Bin("kvt_cfg") + "'");
  ASSERT_TRUE(t->Started()) << t->Error();
  ASSERT_TRUE(t->WaitFor("Установки:")) << t->Text();
  EXPECT_EQ(t->Lines().at(0).rfind(c.Corner, 0), 0u) << t->Text();
  ASSERT_TRUE(t->SendKeys({"Up", "Enter"}));
  ASSERT_TRUE(t->WaitFor("[ Установки тарификации ]")) << t->Text();
  ASSERT_TRUE(t->SendKeys({"Tab"}));  // leaving the count opens the station table
  ASSERT_TRUE(t->WaitFor("сортиров")) << t->Text();
  ASSERT_TRUE(t->SendKeys({"Escape"}));
  ASSERT_TRUE(t->WaitFor("Таблица была изменена :")) << t->Text();  // the count came from the file
  ASSERT_TRUE(t->SendKeys({"Enter"}));
  ASSERT_TRUE(t->WaitGone("сортиров")) << t->Text();
  ASSERT_TRUE(t->SendKeys({"Tab"}));  // the printer, then the firm's name
  ASSERT_TRUE(t->SendText("ООО Ромашка Ёё"));
  ASSERT_TRUE(t->WaitFor("ООО Ромашка Ёё")) << t->Text();
  ASSERT_TRUE(t->SendKeys({"Escape"}));
  ASSERT_TRUE(t->WaitFor("Сохранить данные:")) << t->Text();
  ASSERT_TRUE(t->SendKeys({"Enter"}));
  ASSERT_TRUE(t->WaitGone("[ Установки тарификации ]")) << t->Text();
  ASSERT_TRUE(t->SendKeys({"Escape"}));
  ASSERT_TRUE(t->WaitFor("status=0")) << t->AllText();
  const std::string cfg = Slurp(dir / "baza/Tables.cfg");
  EXPECT_NE(cfg.find(std::string("ООО Ромашка Ёё"_cp) + std::string(26, ' ') + "\r\n"), std::string::npos)
      << text::ToUtf8(cfg);
}

TEST(TerminalCharsets, StatusLineAndTypedCyrillicInEachCharset) {
  REQUIRE_TMUX();
  for (const Charset& c : kCharsets) {
    SCOPED_TRACE(c.Locale);
    RunCharset(c);
  }
}

}  // namespace
}  // namespace kvt::e2e

/*
 * Drives the file name prompt from a queue of prepared keys on a headless screen and checks the
 * return code, the name left in the buffer and the rows drawn. A call to the prompt blocks until
 * it has its answer, so each test queues text, keys and snapshot requests first, calls Ask, and
 * only then looks at the pictures by index. The fixture's name buffer is both the text first
 * offered and the result. Names are resolved against the current directory, which the fixture
 * moves to a scratch folder for each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/colors.h"
#include "dialogs/dialogs.h"
#include "textwin/toolkit.h"

namespace dlg = kvt::dialogs;
namespace tw = kvt::textwin;
namespace key = kvt::textwin::key;
namespace fs = std::filesystem;
using kvt::text::ToUtf8;

namespace {

// Runs each test in a directory of its own with a few files.
class AskFilNamTest : public ::testing::Test {
 protected:
  // The mode is widened because mkdtemp makes the folder 0700, and the access test's child,
  // running under another user id, must be able to pass through it. The old directory is saved
  // before the move so that TearDown can return to it.
  void SetUp() override {
    char pattern[] = "/tmp/kvt-askfil-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    chmod(dir.c_str(), 0755);
    old = fs::current_path();
    fs::current_path(dir);
    fs::create_directory("BAZA");
    std::ofstream("Kvt_ats.dat") << "x";
    std::ofstream("BAZA/Tables.cfg") << "x";
    std::ofstream("out.txt") << "x";
    std::ofstream("abcdefghijabcdefghijabcdefghijabcdefghi") << "x";
    h = &tw::UseHeadless(25, 80);
  }
  // Leaves the scratch folder before deleting it, so the process is not left in a directory that
  // no longer exists.
  void TearDown() override {
    tw::EndScreen();
    fs::current_path(old);
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }
  int Ask(char mode, const char* ext, int length = 30) {
    return dlg::AskFilNam("Имя файла:"_cp, name, length, sets.BoxGreyWhite, sets.MenuBlue, ext, err, mode);
  }
  std::string ShotRow(std::size_t i, int row) { return ToUtf8(h->Snapshots().at(i).Text(row)); }

  fs::path dir, old;
  tw::HeadlessScreen* h = nullptr;
  kvt::common::ColorSets sets;
  kvt::common::ErrReport err;
  // Room for 80 characters and the closing zero, which covers the longest length a test passes to
  // Ask.
  char name[81] = "";
};

TEST_F(AskFilNamTest, ReadModeTakesAnExistingFileWhateverItsCase) {
  struct Case {
    const char* typed;
    const char* ext;
    const char* result;
  };
  const Case cases[] = {
      {"kvt_ats", ".DAT", "KVT_ATS.DAT"},  // found in any case, the extension added
      {"baza\\tables", "cfg", "BAZA\\TABLES.CFG"},
      {"Kvt_ats.dat", "", "Kvt_ats.dat"},  // the file's own name, as typed
      // A name that names a file is taken as typed: no extension is added, so
      // a name of 39 characters without one (as a batch run cuts it) is found.
      {"abcdefghijabcdefghijabcdefghijabcdefghi", ".DAT", "abcdefghijabcdefghijabcdefghijabcdefghi"},
      {"out.txt", ".DAT", "out.txt"},
  };
  for (const Case& c : cases) {
    // Emptied each time, since the prompt starts with whatever the buffer holds and the typed text
    // would meet the previous result.
    name[0] = '\0';
    h->PushText(c.typed);
    h->PushKey(key::kEnter);
    EXPECT_EQ(Ask('R', c.ext, 40), 0) << c.typed;
    EXPECT_STREQ(name, c.result);
  }
  // Here the name is already in the buffer, so Enter alone accepts it.
  std::strcpy(name, "kvt_ats");
  h->PushKey(key::kEnter);
  EXPECT_EQ(Ask('r', ".DAT"), 0) << "the small letter works too";
}

// Snapshot 0 is taken with the message up, snapshot 1 after Space has dismissed it. The second
// prompt offers the completed name, so "nofile" comes back as NOFILE.DAT; Esc then gives 2.
TEST_F(AskFilNamTest, ReadModeMissingFileAsksAgain) {
  h->PushText("nofile");
  h->PushKey(key::kEnter);
  h->PushSnapshot();  // the message
  h->PushKey(key::kSpace);
  h->PushSnapshot();  // the prompt again
  h->PushKey(key::kEsc);
  EXPECT_EQ(Ask('R', ".DAT"), 2);
  EXPECT_NE(ShotRow(0, 3).find("│ Файл  NOFILE.DAT не найден │"), std::string::npos) << ShotRow(0, 3);
  EXPECT_NE(ShotRow(1, 11).find("Имя файла: NOFILE.DAT"), std::string::npos) << ShotRow(1, 11);
  EXPECT_STREQ(err.Msg, "") << "the message buffer is emptied";
  EXPECT_EQ(tw::CurrentScreen(), tw::CellScreen(25, 80));
}

TEST_F(AskFilNamTest, WriteModeExistingFileAsksWhatToDo) {
  struct Case {
    const char* name;
    std::vector<uint16_t> onQuestion;
    int result;
  };
  const Case cases[] = {
      {"write into it", {key::kRight, key::kEnter}, 0},
      {"change the name, then Esc", {key::kEnter, key::kEsc}, 2},
      {"Esc on the question", {key::kEsc}, 2},
  };
  for (const Case& c : cases) {
    // A new screen for each case, so that snapshot 0 is this case's question and not the first
    // one's.
    h = &tw::UseHeadless(25, 80);
    std::strcpy(name, "out");
    h->PushKey(key::kEnter);
    h->PushSnapshot();
    // The question opens on its left choice, changing the name: Enter alone returns to the prompt,
    // where Esc ends with 2, while Right and Enter choose writing and give 0. The buffer holds
    // OUT.TXT even after a cancel.
    for (uint16_t k : c.onQuestion) h->PushKey(k);
    EXPECT_EQ(Ask('W', ".txt"), c.result) << c.name;
    EXPECT_STREQ(name, "OUT.TXT") << c.name;
    EXPECT_NE(ShotRow(0, 11).find(" Файл OUT.TXT уже существует "), std::string::npos) << ShotRow(0, 11);
    EXPECT_NE(ShotRow(0, 13).find("Сменить имя  Записать в существующий файл"), std::string::npos) << ShotRow(0, 13);
  }
}

TEST_F(AskFilNamTest, WriteModeNewFilesAndOtherModes) {
  struct Case {
    char mode;
    const char* typed;
    const char* result;
  };
  const Case cases[] = {
      {'W', "new", "NEW.TXT"},
      {'w', "nodir\\new", "NODIR\\NEW.TXT"},  // accepted: creating it will fail later
      {'X', "any", "ANY.TXT"},
  };
  for (const Case& c : cases) {
    name[0] = '\0';
    h->PushText(c.typed);
    h->PushKey(key::kEnter);
    EXPECT_EQ(Ask(c.mode, ".txt"), 0) << c.typed;
    EXPECT_STREQ(name, c.result);
  }
}

TEST_F(AskFilNamTest, ToolkitFailure) {
  // A field of 80 beside a ten-character prompt on a screen 80 columns wide: the call returns 7
  // with no key queued.
  EXPECT_EQ(Ask('R', ".DAT", 80), 7);
  EXPECT_STREQ(err.Place, "AskFilNam");
}

// Write access denied: checked as an unprivileged user (root may write anything).
TEST_F(AskFilNamTest, WriteModeAccessDenied) {
  std::ofstream("locked.txt") << "x";
  chmod("locked.txt", 0444);
  fs::create_directory("closed");
  std::ofstream("closed/inner.txt") << "x";
  chmod("closed", 0700);
  // Returns a bool instead of using EXPECT, because a failure recorded in the forked child would
  // not reach the parent; only the exit status does.
  auto run = [&](const char* typed, const char* expectedRow) {
    h = &tw::UseHeadless(25, 80);
    name[0] = '\0';
    h->PushText(typed);
    h->PushKey(key::kEnter);
    h->PushSnapshot();
    h->PushKey(key::kSpace);
    h->PushKey(key::kEsc);
    int r = Ask('W', ".txt");
    return r == 2 && ShotRow(0, 3).find(expectedRow) != std::string::npos;
  };
  const char* lockedRow = "│ Ошибка доступа к файлу LOCKED.TXT  │";  // the message ends in a blank
  const char* closedRow = "│ Ошибка доступа к файлу CLOSED\\INNER.TXT  │";
  // The owner can enter a 0700 folder, so an ordinary user checks the read-only file alone; the
  // closed folder needs the change of user below.
  if (geteuid() != 0) {
    EXPECT_TRUE(run("locked", lockedRow));
    return;
  }
  // Flushed before the fork, so that the child inherits no pending output it could print again.
  fflush(nullptr);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The group goes first: once the user id is dropped, the process may no longer change its
    // group.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    _exit(run("locked", lockedRow) && run("closed\\inner", closedRow) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: could not become an unprivileged user";
}

}  // namespace

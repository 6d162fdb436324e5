// An edit in each table editor, kept, is exactly one difference against the
// tables before it, told with the editor's own title and labels.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "stndiff_rig.h"
#include "stnprog/editor_rig.h"
#include "stnprog/editors/al_edit.h"
#include "stnprog/editors/edit_labels.h"
#include "stnprog/editors/nav_edit.h"
#include "stnprog/editors/pra_edit.h"
#include "stnprog/editors/sl_edit.h"
#include "stnprog/editors/vn_edit.h"
#include "stnprog/editors/vr_edit.h"
#include "support/temp_dir.h"

namespace kvt::stndiff {
namespace {

namespace fs = std::filesystem;
namespace key = textwin::key;
using stnprog::EditorRig;
using stnprog::Tables;

// Plays scripted keys into the table editors and checks what the comparison says of the result. A
// case names its keys, a function that opens one editor on the tables, and the single line
// expected. The keys are queued before the editor opens, because it runs on them until it closes.
// Between then compares the edited tables with an untouched copy of the same golden files.
struct EditorCase {
  const char* editor;
  std::vector<uint16_t> keys;
  std::function<void(Tables&, const stnprog::StationEnv&, const common::ColorSets&)> open;
  const char* line;  // UTF-8
};

// Moves the cursor down n rows before the given keys; a list starts on its first row, so Downs(2,
// ...) acts on the third.
std::vector<uint16_t> Downs(int n, std::vector<uint16_t> then) {
  std::vector<uint16_t> keys(static_cast<std::size_t>(n), key::kDown);
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

TEST(EditorDiff, EachEditorsKeptEditIsExactlyThatDifference) {
  // Key lists have to end by closing the editor, mostly with Ctrl-W, which keeps the edit. The
  // phonebook case goes a level deeper: Enter on the row reached by 22 downs opens the book, two
  // more downs reach entry 002, and the Esc and Enter pairs at the end lead back out through both
  // levels.
  const EditorCase cases[] = {
      {"timers", Downs(2, {'5', key::kEnter, key::kCtrlW}),
       [](Tables& t, const auto&, const auto& c) { EditTimers(t.vr, c); },
       "Временные параметры: T14 Время состояния 'Занято': 2 -> 5"},
      {"forwarding", Downs(1, {'2', '5', key::kEnter, key::kCtrlW}),
       [](Tables& t, const auto& env, const auto& c) { EditForwarding(t.pra, env, c); }, "Переадресация: 21: 21 -> 25"},
      {"trunk lines",
       {key::kRight, '1', key::kEnter, key::kCtrlW},
       [](Tables& t, const auto& env, const auto& c) { EditTrunkLines(t.sl, env, c); },
       "Параметры СЛ: 01+: ЗАПРЕТ исходящей связи Общий: 0 -> 1"},
      {"direction",
       {key::kRight, '3', '3', key::kEnter, key::kCtrlW},
       [](Tables& t, const auto& env, const auto& c) { EditDirections(t.nav, 0, stnprog::kDirectionItems[0], env, c); },
       "Наведение СЛ1: 1: 20 -> 20 33"},
      {"extensions", Downs(9, {key::kSpace, key::kCtrlW}),
       [](Tables& t, const auto& env, const auto& c) { EditExtensions(t.al, env, c); },
       "Установки АЛ: 20: Запрет междугородней связи: 0 -> 1"},
      {"phonebook",
       Downs(22, {key::kEnter, key::kDown, key::kDown, '7', '7', key::kEnter, key::kEsc, key::kEnter, key::kEsc,
                  key::kEnter}),
       [](Tables& t, const auto& env, const auto& c) { EditExtensions(t.al, env, c); },
       "Записная книжка АЛ20: 002: (нет) -> 77"},
      {"common phonebook",
       {'7', '7', '7', key::kEnter, key::kCtrlW},
       [](Tables& t, const auto&, const auto& c) { EditCommonBook(t.vn, c); },
       "Общая записная книжка: 070: 2345678 -> 777"},
      {"alarm numbers",
       {'9', key::kEnter, key::kCtrlW},
       [](Tables& t, const auto&, const auto& c) { EditAlarmNumbers(t.vn, c); },
       "Номера охранной сигнализации: 000: 01 -> 9"},
  };
  // The working folder belongs to the whole process, so it is put back at the end. The checks in
  // the loop are not fatal for that reason: an ASSERT would return early and leave later tests in
  // the temporary folder.
  const fs::path old = fs::current_path();
  testing::TempDir dir;  // the trunk-line editor saves the city numbers in the working folder
  fs::current_path(dir.path);
  for (const EditorCase& c : cases) {
    // Both sides are read anew for each case, so an edit kept in one cannot show up as a second
    // difference in the next. This happens after the change of folder, so ReadGolden must not
    // depend on the working folder.
    Side before, after;
    ReadGolden("12.2", before);
    ReadGolden("12.2", after);
    EditorRig rig;
    for (uint16_t k : c.keys) rig.h.PushKey(k);
    c.open(*after.T, after.Env, rig.colors);
    // Keys left over mean that the editor closed before the script ended, so a matching difference
    // alone would not prove that the keys did what the case intends.
    EXPECT_EQ(rig.h.Pending(), 0u) << c.editor;
    EXPECT_EQ(Between(before, after), std::vector<std::string>{c.line}) << c.editor;
  }
  // Comes before dir is destroyed at the end of the scope, so the process is no longer inside the
  // temporary folder by then.
  fs::current_path(old);
}

}  // namespace
}  // namespace kvt::stndiff

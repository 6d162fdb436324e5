/*
 * Ties each item of the table menu to its editor. The lambdas capture nothing, so they convert to
 * plain EditorFn pointers, and they give editors with different parameters one signature by
 * picking the table each needs and dropping an unused env.
 */
#include "stnprog/editors/editor_list.h"

#include "stnprog/editors/al_edit.h"
#include "stnprog/editors/pra_edit.h"
#include "stnprog/editors/sl_edit.h"
#include "stnprog/editors/vn_edit.h"
#include "stnprog/editors/vr_edit.h"
#include "text/cp866.h"

namespace kvt::stnprog {

// Quick keys must differ, so an item whose first letter is taken uses a later one: "а" for
// Параметров, "х" for Охранной. Open is null for the direction item and must be tested before a
// call.
const EditorItem kEditorItems[7] = {
    {" Временных установок "_cp, QuickKey("В"_cp),
     [](Tables& t, const StationEnv&, const common::ColorSets& c) { EditTimers(t.vr, c); }},
    {"    Переадресации    "_cp, QuickKey("П"_cp),
     [](Tables& t, const StationEnv& env, const common::ColorSets& c) { EditForwarding(t.pra, env, c); }},
    {"    Параметров СЛ    "_cp, QuickKey("а"_cp),
     [](Tables& t, const StationEnv& env, const common::ColorSets& c) { EditTrunkLines(t.sl, env, c); }},
    {"      Наведения      "_cp, QuickKey("Н"_cp), nullptr},
    {"    Установок АЛ     "_cp, QuickKey("У"_cp),
     [](Tables& t, const StationEnv& env, const common::ColorSets& c) { EditExtensions(t.al, env, c); }},
    {"    Общих номеров    "_cp, QuickKey("О"_cp),
     [](Tables& t, const StationEnv&, const common::ColorSets& c) { EditCommonBook(t.vn, c); }},
    {"Охранной сигнализации"_cp, QuickKey("х"_cp),
     [](Tables& t, const StationEnv&, const common::ColorSets& c) { EditAlarmNumbers(t.vn, c); }},
};

}  // namespace kvt::stnprog

// The list of the tables: what tells of each and its operations, in the
// order they are read from and written to the exchange and saved in the
// parameter file. Transfer, file and report walk this list, so a new table
// is one more entry here.
#pragma once

#include <iterator>
#include <string>
#include <type_traits>
#include <utility>

#include "link/station_link.h"
#include "tables/param_lines.h"
#include "tables/progress.h"
#include "tables/station_env.h"
#include "tables/tables.h"
#include "text/cp866.h"

namespace kvt::stnprog {

// A table's words (CP866) and its file section.
struct TableTexts {
  const char* Name;         // in the run report on standard error
  const char* ReadPlace;    // the place name of a failed read from the exchange
  const char* ConsoleLine;  // batch mode's line before the table is moved
  const char* ProgressRow;  // its row in the progress window
  int Section;              // the section number (TT) of its part of the parameter file
};

// One table: its words and its operations over the tables.
struct TableEntry {
  TableTexts Texts;
  // Reads the table from the exchange; false at the first record that failed.
  bool (*GetStation)(Tables& t, link::StationLink& link, const StationEnv& env, Progress& progress);
  // Writes it; false when any record failed.
  bool (*PutStation)(Tables& t, link::StationLink& link, const StationEnv& env, Progress& progress);
  // Its sections of the parameter file, and (null for most) the sections
  // that come after every table's own.
  void (*PutFile)(const Tables& t, std::string& out, const StationEnv& env);
  void (*PutLateFile)(const Tables& t, std::string& out, const StationEnv& env);
  // Reads one section of the table's number, part ppp: a ReadResult, or the
  // length of the last line read.
  int (*GetFile)(Tables& t, LineReader& in, const StationEnv& env, int ppp);
};

namespace detail {

// The operations of the table object Member of Tables.
template <auto Member>
struct Bound {
  using Table = std::remove_reference_t<decltype(std::declval<Tables&>().*Member)>;
  static bool GetStation(Tables& t, link::StationLink& link, const StationEnv& env, Progress& progress) {
    return (t.*Member).GetStation(link, env, progress);
  }
  static bool PutStation(Tables& t, link::StationLink& link, const StationEnv& env, Progress& progress) {
    return (t.*Member).PutStation(link, env, progress);
  }
  static void PutFile(const Tables& t, std::string& out, const StationEnv& env) { (t.*Member).PutFile(out, env); }
  static void PutLateFile(const Tables& t, std::string& out, const StationEnv& env) {
    (t.*Member).PutLateFile(out, env);
  }
  static int GetFile(Tables& t, LineReader& in, const StationEnv& env, int ppp) {
    return (t.*Member).GetFile(in, env, ppp);
  }
  static constexpr bool kHasLateFile = requires(const Table& table, std::string& out, const StationEnv& env) {
    table.PutLateFile(out, env);
  };
};

template <auto Member>
constexpr TableEntry Entry(TableTexts texts) {
  using B = Bound<Member>;
  void (*late)(const Tables&, std::string&, const StationEnv&) = nullptr;
  if constexpr (B::kHasLateFile) late = &B::PutLateFile;
  return {texts, &B::GetStation, &B::PutStation, &B::PutFile, late, &B::GetFile};
}

}  // namespace detail

inline constexpr TableEntry kTableList[] = {
    detail::Entry<&Tables::vr>(
        {"временные параметры"_cp, "vr.GetStation", "  - временных параметров\n"_cp, "Временных установок"_cp, 1}),
    detail::Entry<&Tables::pra>(
        {"переадресация"_cp, "pra.GetStation", "  - переадресации\n"_cp, "Переадресации"_cp, 2}),
    detail::Entry<&Tables::sl>({"параметры СЛ"_cp, "sl.GetStation", "  - параметров СЛ\n"_cp, "Запретов СЛ"_cp, 3}),
    detail::Entry<&Tables::nav>({"наведение"_cp, "nav.GetStation", "  - наведения\n"_cp, "Наведения"_cp, 4}),
    detail::Entry<&Tables::al>({"параметры АЛ"_cp, "al.GetStation", "  - параметров АЛ\n"_cp, "Параметров АЛ"_cp, 5}),
    detail::Entry<&Tables::vn>(
        {"внешние номера"_cp, "vn.GetStation", "  - внешних номеров\n"_cp, "Внешних номеров"_cp, 6}),
};

inline constexpr int kTableCount = static_cast<int>(std::size(kTableList));

// The entry whose file section is tt, or null.
const TableEntry* TableOfSection(int tt);

}  // namespace kvt::stnprog

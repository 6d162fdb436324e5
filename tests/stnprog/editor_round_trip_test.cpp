// Editor round trip over random edits: each table editor opened over the
// tables of a random exchange on the headless screen, driven by random keys,
// mouse clicks and the space toggle (each step chosen from what the screen
// shows: a message box is closed, a field being edited gets a character,
// Enter or Esc, the grid gets a move, a click, a typed key or a toggle; a
// grid opened from a cell, the personal phonebook of the extension settings,
// is edited the same way and kept with Ctrl-W as shown), then kept with
// Ctrl-W. The cells read off the screen before the keep (a grid wider or
// taller than its window scrolled through) are then what the tables hold,
// what the parameter file gives back, and what a second exchange programmed
// with the tables gives back, but for what the exchange keeps by design
// (named below). KVT_SEED=n replays a run from its
// first seed, KVT_ROUNDS=n sets how many runs of each editor.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "editor_rig.h"
#include "exchange_rig.h"
#include "stnprog/editors/al_edit.h"
#include "stnprog/editors/nav_edit.h"
#include "stnprog/editors/pra_edit.h"
#include "stnprog/editors/sl_edit.h"
#include "stnprog/editors/vn_edit.h"
#include "stnprog/editors/vr_edit.h"
#include "support/temp_dir.h"

namespace kvt::stnprog {
namespace {

namespace key = textwin::key;
using testing::ExchangeKind;

// Cell texts by row label: what one editor shows, or what the tables would
// make it show.
using Shown = std::map<std::string, std::vector<std::string>>;

enum class Place { Tables, File, Exchange };

// The window on the screen: its border's rows and columns.
struct Frame {
  int top = -1, left = -1, right = -1, bottom = -1;
};

// The window whose top-left corner is the first from row `from` on.
Frame FindFrame(const textwin::CellScreen& s, int from = 0) {
  Frame f;
  for (int r = from; r < s.Rows() && f.top < 0; ++r)
    for (int c = 0; c < s.Cols(); ++c)
      if (s.At(r, c).ch == 0xC9) {
        f.top = r, f.left = c;
        break;
      }
  if (f.top < 0) return f;
  for (int c = f.left + 1; c < s.Cols(); ++c)
    if (s.At(f.top, c).ch == 0xBB) f.right = c;
  for (int r = f.top + 1; r < s.Rows() && f.bottom < 0; ++r)
    if (s.At(r, f.left).ch == 0xC8) f.bottom = r;
  return f;
}

// What a screen shows, in one look: a message box, a field being edited,
// and the rows of the first and the last windows' top-left corners (a grid
// opened from a cell of another is the last).
struct Glance {
  bool message = false, field = false;
  int firstCorner = -1, lastCorner = -1;
  bool Nested() const { return lastCorner != firstCorner; }
};

Glance Look(const textwin::CellScreen& s) {
  static constexpr uint8_t kField = 0x0F, kMessage = 0x1F;
  Glance g;
  for (int r = 0; r < s.Rows(); ++r)
    for (int c = 0; c < s.Cols(); ++c) {
      const textwin::Cell& cell = s.At(r, c);
      g.message |= cell.attr == kMessage;
      g.field |= cell.attr == kField;
      if (cell.ch == 0xC9) g.lastCorner = r, g.firstCorner = g.firstCorner < 0 ? r : g.firstCorner;
    }
  return g;
}

// The window opened last.
Frame TopFrame(const textwin::CellScreen& s) { return FindFrame(s, std::max(Look(s).lastCorner, 0)); }

// Random edits, each chosen when the program waits for input; a grid of
// `sweep` columns is read at the end by moving through them, a picture
// every few columns (a column no picture shows is a difference, so a
// scroll that skipped one cannot pass unseen).
class Driver {
 public:
  Driver(textwin::HeadlessScreen& h, unsigned long seed, int edits, int sweep)
      : h_(h), rng_(static_cast<uint32_t>(seed)), left_(edits), sweep_(sweep) {}
  void Start() { Next(); }
  int Done() const { return done_; }
  std::size_t NestedKept() const { return nestedKept_; }
  // The pictures taken: each nested grid as it was kept, and the ends.
  std::size_t Shots() const { return nestedKept_ + 2 * (1 + (sweep_ + kSweepStep - 1) / kSweepStep); }

 private:
  static constexpr int kSweepStep = 6;
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  uint16_t Typed() { return Pick(0, 5) == 0 ? key::kSpace : static_cast<uint16_t>('0' + Pick(0, 9)); }
  void Next() {
    h_.PushCall([this] { Step(); });
  }
  void Step() {
    const textwin::CellScreen& s = h_.Shown();
    const Glance g = Look(s);
    if (g.message) {
      h_.PushKey(key::kEsc);
    } else if (g.field) {
      const int k = ++fieldKeys_ > 6 ? 0 : Pick(0, 9);
      h_.PushKey(k == 0 ? key::kEsc : k < 4 ? key::kEnter : k < 6 ? key::kBackspace : Typed());
    } else if (g.Nested() && (left_ <= 0 || Pick(0, 4) == 0)) {
      h_.PushSnapshot();  // what the nested grid shows as it is kept
      h_.PushKey(key::kCtrlW);
      ++nestedKept_;
    } else if (left_-- <= 0) {
      Finish();
      return;
    } else {
      fieldKeys_ = 0;
      ++done_;
      GridStep(s);
    }
    Next();
  }
  void GridStep(const textwin::CellScreen& s) {
    static constexpr uint16_t kMoves[] = {key::kUp,       key::kDown,     key::kLeft,   key::kRight, key::kPgUp,
                                          key::kPgDn,     key::kHome,     key::kEnd,    key::kTab,   key::kCtrlPgUp,
                                          key::kCtrlPgDn, key::kCtrlHome, key::kCtrlEnd};
    const Frame f = TopFrame(s);
    switch (Pick(0, 9)) {
      case 0:
      case 1:
        if (f.bottom > f.top + 1 && f.right > f.left + 1) {
          h_.PushClick(Pick(f.top + 1, f.bottom - 1), Pick(f.left + 1, f.right - 1));
          break;
        }
        [[fallthrough]];
      case 2:
      case 3:
      case 4: h_.PushKey(kMoves[Pick(0, std::size(kMoves) - 1)]); break;
      case 5: h_.PushKey(key::kSpace); break;
      case 6: h_.PushKey(key::kEnter); break;
      default: h_.PushKey(Typed()); break;
    }
  }
  // Both ends of the table shown, then the changes kept (a question after
  // the keep, such as the forwarding loop's, is left with Esc).
  void Finish() {
    for (uint16_t end : {key::kCtrlPgUp, key::kCtrlPgDn}) {
      h_.PushKey(end);
      if (sweep_ > 0) h_.PushKey(key::kCtrlHome);
      h_.PushSnapshot();
      for (int c = 0; c < sweep_; c += kSweepStep) {
        for (int step = 0; step < kSweepStep; ++step) h_.PushKey(key::kRight);
        h_.PushSnapshot();
      }
    }
    h_.PushKeys({key::kCtrlW, key::kEsc});
  }

  textwin::HeadlessScreen& h_;
  std::mt19937 rng_;
  int left_, sweep_, done_ = 0, fieldKeys_ = 0;
  std::size_t nestedKept_ = 0;
};

std::string Trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Where a row's cells stand among its pieces between the separators: the
// piece of its label and, for each cell, its piece, the cell's place in it
// (the column's header centres it) and its width.
struct CellAt {
  int piece, offset, width;
  bool number = false;  // compared as the number it holds (typed "9 " is 9, as " 9" is)
};

// A number cell's text as its number: blank and "0" alike empty, anything
// but digits (asterisks of a number too long for the cell) as it is.
std::string NumberCell(const std::string& text) {
  const std::string t = Trimmed(text);
  if (t.find_first_not_of("0123456789") != std::string::npos) return t;
  const int v = std::atoi(t.c_str());
  return v == 0 ? "" : std::to_string(v);
}
struct Group {
  int label;
  std::vector<CellAt> cells;
};

std::string CellIn(const std::string& piece, const CellAt& at) {
  std::string t = piece.size() > static_cast<std::size_t>(at.offset) ? piece.substr(at.offset, at.width) : "";
  t.resize(static_cast<std::size_t>(at.width), ' ');
  return at.number ? NumberCell(t) : t;
}

// A row of a window between its borders, split at the column separators.
std::vector<std::string> Pieces(const textwin::CellScreen& s, const Frame& f, int r) {
  std::vector<std::string> pieces(1);
  for (int c = f.left + 1; c < f.right; ++c) {
    const uint8_t ch = s.At(r, c).ch;
    if (ch == 0xB3)
      pieces.emplace_back();
    else
      pieces.back() += static_cast<char>(ch);
  }
  return pieces;
}

// The row of a window's column headers' separator.
int HeaderSeparator(const textwin::CellScreen& s, const Frame& f) {
  int r = f.top + 1;
  while (r < f.bottom && s.At(r, f.left).ch != 0xCC) ++r;
  return r;
}

void ReadFrame(const textwin::CellScreen& s, const Frame& f, const std::vector<Group>& groups, Shown& out) {
  for (int r = HeaderSeparator(s, f) + 1; r < f.bottom; ++r) {
    const std::vector<std::string> pieces = Pieces(s, f, r);
    for (const Group& g : groups) {
      if (g.label >= static_cast<int>(pieces.size())) continue;
      std::vector<std::string>& cells = out[Trimmed(pieces[static_cast<std::size_t>(g.label)])];
      cells.clear();
      for (const CellAt& at : g.cells)
        cells.push_back(
            at.piece < static_cast<int>(pieces.size()) ? CellIn(pieces[static_cast<std::size_t>(at.piece)], at) : "?");
    }
  }
}

Shown ReadScreen(const std::vector<textwin::CellScreen>& shots, const std::vector<Group>& groups) {
  Shown out;
  for (const textwin::CellScreen& s : shots) {
    const Frame f = FindFrame(s);
    if (f.bottom >= 0) ReadFrame(s, f, groups, out);
  }
  return out;
}

// A number as its cell shows it (see NumberCell), asterisks when too long.
std::string IntCell(int v, int width) {
  if (v == 0) return "";
  std::string t = std::to_string(v);
  return static_cast<int>(t.size()) > width ? std::string(static_cast<std::size_t>(width), '*') : t;
}

// The exchange keeps a number up to its first blank.
std::string Digits(const std::string& field) {
  std::string t = field.substr(0, field.find(' '));
  t.resize(field.size(), ' ');
  return t;
}

std::string Label(int v, int width) {
  char b[8];
  std::snprintf(b, sizeof b, "%0*i", width, v);
  return b;
}

// One editor: how it opens, where its cells stand, what the tables would
// show in it, and what each place keeps of what the screen showed. A grid
// wider than its window is read by its own `read` from the pictures (with
// the tables as they were before the edits, for what no picture shows),
// after a sweep through its `sweep` columns.
using ScreenReader =
    std::function<Shown(const std::vector<textwin::CellScreen>&, const Tables& before, const StationEnv&)>;

struct Editor {
  const char* name;
  std::function<void(Tables&, const StationEnv&, const common::ColorSets&)> open;
  std::vector<Group> groups;
  std::function<Shown(const Tables&, const StationEnv&)> shown;
  std::function<Shown(Shown, Place, const Tables&, const StationEnv&)> kept;
  ScreenReader read = nullptr;
  std::function<int(const StationEnv&)> sweep = nullptr;
  int edits = 12;
};

Shown NumbersKept(Shown s, Place place) {
  if (place == Place::Exchange)
    for (auto& [label, cells] : s)
      for (std::string& c : cells) c = Digits(c);
  return s;
}

Shown BookShown(const NumberBook& b, int base, int labelBase) {
  Shown s;
  for (int e = 0; e < NumberBook::kEntries; ++e) s[Label(labelBase + e, 3)] = {b.Entry[e]};
  (void)base;
  return s;
}

Shown BookShown(const ExternalGroup& g, int base, int labelBase) {
  Shown s;
  for (int e = 0; e < ExternalGroup::kEntries; ++e) s[Label(labelBase + e, 3)] = {g.Entry[e].Number};
  (void)base;
  return s;
}

// Timers: a timer whose step length is 0 keeps no value in the exchange, so
// it comes back with the table's built-in value.
Shown TimersKept(Shown s, Place place, const Tables& t, const StationEnv&) {
  if (place != Place::Exchange) return s;
  const VrTbl builtIn;
  for (int r = 0; r < VrTbl::kRows; ++r)
    if (t.vr.Row[r].Unit == 0) s[VrTbl::Name(r)] = {IntCell(builtIn.Row[r].Value, 2)};
  return s;
}

// Trunk lines: the city number stays on this PC (neither file nor exchange
// has it); software up to 10.x keeps only the three bans, in the file as in
// the exchange; the dial buffer goes to the exchange up to its first blank.
Shown TrunksKept(Shown s, Place place, const Tables&, const StationEnv& env) {
  if (place == Place::Tables) return s;
  for (auto& [label, c] : s) {
    c[0] = std::string(SlTbl::kCityChars, ' ');
    if (env.VerMajor <= 10) c[4] = c[5] = "", c[6] = "8", c[7] = "1", c[8] = std::string(8, ' ');
    if (place == Place::Exchange) c[8] = Digits(c[8]);
  }
  return s;
}

// Directions: the file holds a table up to its first empty row; the exchange
// keeps a row as a set, ascending and packed to the left.
Shown DirectionsKept(Shown s, Place place) {
  bool ended = false;
  for (int r = 0; r < NavTbl::kRows; ++r) {
    std::vector<std::string>& cells = s[NavTbl::RowLabel(r)];
    std::set<int> numbers;
    for (const std::string& c : cells)
      if (std::atoi(c.c_str()) != 0) numbers.insert(std::atoi(c.c_str()));
    ended |= numbers.empty();
    if (place == Place::File && ended) cells.assign(NavTbl::kCols, "");
    if (place != Place::Exchange) continue;
    cells.clear();
    for (int n : numbers) cells.push_back(IntCell(n, 2));
    cells.resize(NavTbl::kCols, "");
  }
  return s;
}

// Forwarding: the rows beyond the exchange's extensions are shown and may be
// edited, but neither the file nor the exchange has them: they come back
// forwarding to themselves.
Shown ForwardingKept(Shown s, Place place, const Tables&, const StationEnv& env) {
  if (place == Place::Tables) return s;
  for (auto& [label, cells] : s)
    if (std::atoi(label.c_str()) >= 20 + env.Extensions) cells = {label};
  return s;
}

// Extension settings: a column per extension (its header the extension's
// number), a row per setting; a yes/no setting and the priority compared as
// numbers ("0" and blank alike not set), the direct-call number as its two
// characters; the phonebook row holds no data. The personal phonebooks
// opened from it appear as "book NN EEE" rows.
const ExtensionColumn& SettingColumn(int r) { return ExtensionColumns()[static_cast<std::size_t>(r)]; }
bool NumberRow(int r) { return SettingColumn(r).Field.GetValue != nullptr; }
// The rows that hold data: all but the phonebook's.
int SettingRows() {
  int rows = 0;
  for (const ExtensionColumn& c : ExtensionColumns()) rows += c.HasValue() ? 1 : 0;
  return rows;
}
std::string SettingLabel(int r) { return Trimmed(SettingColumn(r).Grid.Header); }
int RowOf(ExtensionColumn::Cell form) {
  for (int r = 0; r < SettingRows(); ++r)
    if (SettingColumn(r).Grid.Form == form) return r;
  return -1;
}
std::string BookLabel(int number, int entry) { return "book " + std::to_string(number) + " " + Label(entry, 3); }

std::string SettingCell(const std::string& text, int r) {
  std::string t = text.substr(0, 2);
  t.resize(2, ' ');
  return NumberRow(r) ? NumberCell(t) : t;
}

Shown SettingsShown(const Tables& t, const StationEnv& e) {
  Shown s;
  for (int k = 0; k < e.Extensions; ++k) {
    for (int r = 0; r < SettingRows(); ++r)
      s[SettingLabel(r)].push_back(SettingCell(SettingCellText(SettingColumn(r), t.al.Rec[k]), r));
    for (int entry = 0; entry < NumberBook::kEntries; ++entry)
      s[BookLabel(20 + k, entry)] = {t.al.Rec[k].Phonebook.Entry[entry]};
  }
  return s;
}

// The extension settings' window: the cells under each header "20" .. "51"
// shown whole.
void ReadSettingsFrame(const textwin::CellScreen& s, const Frame& f, Shown& out, int extensions) {
  const int separator = HeaderSeparator(s, f);
  const std::vector<std::string> headers = Pieces(s, f, separator - 1);
  std::map<std::string, int> rows;
  for (int r = 0; r < SettingRows(); ++r) rows[SettingLabel(r)] = r;
  for (int line = separator + 1; line < f.bottom; ++line) {
    const std::vector<std::string> pieces = Pieces(s, f, line);
    const auto row = rows.find(Trimmed(pieces[0]));
    if (row == rows.end()) continue;
    std::vector<std::string>& cells = out[row->first];
    cells.resize(static_cast<std::size_t>(extensions), "not shown");
    for (std::size_t i = 1; i < headers.size() && i < pieces.size(); ++i) {
      const int k = std::atoi(Trimmed(headers[i]).c_str()) - 20;
      if (Trimmed(headers[i]).size() == 2 && pieces[i].size() >= 2 && k >= 0 && k < extensions)
        cells[static_cast<std::size_t>(k)] = SettingCell(pieces[i], row->second);
    }
  }
}

// A personal phonebook's window as it was kept: its number from the title.
void ReadBookFrame(const textwin::CellScreen& s, const Frame& f, Shown& out) {
  std::string title;
  for (int c = f.left; c <= f.right; ++c) title += static_cast<char>(s.At(f.top, c).ch);
  const std::size_t at = title.find("АЛ"_cp);
  if (at == std::string::npos) return;
  const int number = std::atoi(title.c_str() + at + 2);
  Shown book;
  ReadFrame(s, f, {{0, {{1, 3, 16}}}}, book);
  for (const auto& [code, cells] : book) out[BookLabel(number, std::atoi(code.c_str()))] = cells;
}

Shown ReadSettings(const std::vector<textwin::CellScreen>& shots, const Tables& before, const StationEnv& e) {
  Shown out = SettingsShown(before, e);
  for (int r = 0; r < SettingRows(); ++r) out.erase(SettingLabel(r));
  for (const textwin::CellScreen& s : shots) {
    if (Look(s).Nested())
      ReadBookFrame(s, TopFrame(s), out);
    else if (FindFrame(s).bottom >= 0)
      ReadSettingsFrame(s, FindFrame(s), out, e.Extensions);
  }
  return out;
}

// The file of software 10.x does not give the settings that came with 11;
// the exchange keeps a number up to its first blank.
Shown SettingsKept(Shown s, Place place, const Tables&, const StationEnv& env) {
  if (place == Place::File && env.VerMajor <= 10)
    for (int bit : {2, 20, 21})
      for (int r = 0; r < SettingRows(); ++r)
        if (SettingColumn(r).Record.Form == ExtensionColumn::RecordForm::MaskBit &&
            SettingColumn(r).Record.Place == bit)
          for (std::string& c : s[SettingLabel(r)]) c = "";
  if (place == Place::Exchange) {
    for (std::string& c : s[SettingLabel(RowOf(ExtensionColumn::Cell::DirectCall))]) c = Digits(c);
    for (auto& [label, cells] : s)
      if (label.rfind("book ", 0) == 0) cells = {Digits(cells[0])};
  }
  return s;
}

std::vector<Editor> Editors(int navTable, int phonebook) {
  const Group sixNumbers{
      0, {{1, 1, 2, true}, {2, 1, 2, true}, {3, 1, 2, true}, {4, 1, 2, true}, {5, 1, 2, true}, {6, 1, 2, true}}};
  return {
      {"timers",
       [](Tables& t, const StationEnv&, const common::ColorSets& c) { EditTimers(t.vr, c); },
       {{0, {{1, 4, 2, true}}}},
       [](const Tables& t, const StationEnv&) {
         Shown s;
         for (int r = 0; r < VrTbl::kRows; ++r) s[VrTbl::Name(r)] = {IntCell(t.vr.Row[r].Value, 2)};
         return s;
       },
       TimersKept},
      {"forwarding",
       [](Tables& t, const StationEnv& e, const common::ColorSets& c) { EditForwarding(t.pra, e, c); },
       {{0, {{1, 5, 2, true}}}, {2, {{3, 5, 2, true}}}},
       [](const Tables& t, const StationEnv& e) {
         Shown s;
         for (int k = 0; k < (e.Extensions > 16 ? 32 : 16); ++k)
           s[std::to_string(20 + k)] = {IntCell(t.pra.Row[k].Target, 2)};
         return s;
       },
       ForwardingKept},
      {"trunk lines",
       [](Tables& t, const StationEnv& e, const common::ColorSets& c) { EditTrunkLines(t.sl, e, c); },
       {{1,
         {{0, 0, 10},
          {2, 2, 1, true},
          {3, 2, 1, true},
          {4, 2, 1, true},
          {5, 3, 1, true},
          {6, 3, 1, true},
          {7, 2, 1},
          {8, 1, 1, true},
          {9, 4, 8}}}},
       [](const Tables& t, const StationEnv&) {
         Shown s;
         for (int i = 0; i < t.sl.Rows; ++i)
           s[Label(i + 1, 2) + "+"] = {t.sl.Line[i].CityNumber,
                                       IntCell(t.sl.Line[i].BanOutAll, 1),
                                       IntCell(t.sl.Line[i].BanOut9, 1),
                                       IntCell(t.sl.Line[i].BanOffT27, 1),
                                       IntCell(t.sl.Line[i].FaxMode, 1),
                                       IntCell(t.sl.Line[i].NoTariffIn, 1),
                                       std::string(1, t.sl.Line[i].ExitDigit),
                                       IntCell(t.sl.Line[i].LineType, 1),
                                       t.sl.Line[i].DialBuffer};
         return s;
       },
       TrunksKept},
      {"directions",
       [navTable](Tables& t, const StationEnv& e, const common::ColorSets& c) {
         EditDirections(t.nav, navTable, "  СЛ1  "_cp, e, c);
       },
       {sixNumbers},
       [navTable](const Tables& t, const StationEnv&) {
         Shown s;
         for (int r = 0; r < NavTbl::kRows; ++r)
           for (int j = 0; j < NavTbl::kCols; ++j)
             s[NavTbl::RowLabel(r)].push_back(IntCell(t.nav.Cell(navTable, r, j), 2));
         return s;
       },
       [](Shown s, Place p, const Tables&, const StationEnv&) { return DirectionsKept(std::move(s), p); }},
      {"common phonebook",
       [](Tables& t, const StationEnv&, const common::ColorSets& c) { EditCommonBook(t.vn, c); },
       {{0, {{1, 0, 16}}}, {2, {{3, 0, 16}}}, {4, {{5, 0, 16}}}},
       [](const Tables& t, const StationEnv&) {
         Shown s;
         for (int g = 0; g < 3; ++g) s.merge(BookShown(t.vn.Group[g], 0, 70 + 10 * g));
         return s;
       },
       [](Shown s, Place p, const Tables&, const StationEnv&) { return NumbersKept(std::move(s), p); }},
      {"alarm numbers",
       [](Tables& t, const StationEnv&, const common::ColorSets& c) { EditAlarmNumbers(t.vn, c); },
       {{0, {{1, 5, 16}}}},
       [](const Tables& t, const StationEnv&) { return BookShown(t.vn.Group[VnTbl::kAlarmGroup], 0, 0); },
       [](Shown s, Place p, const Tables&, const StationEnv&) { return NumbersKept(std::move(s), p); }},
      {"personal phonebook",
       [phonebook](Tables& t, const StationEnv&, const common::ColorSets& c) {
         EditPhonebook(t.al.Rec[phonebook], 20 + phonebook, c);
       },
       {{0, {{1, 3, 16}}}},
       [phonebook](const Tables& t, const StationEnv&) { return BookShown(t.al.Rec[phonebook].Phonebook, 0, 0); },
       [](Shown s, Place p, const Tables&, const StationEnv&) { return NumbersKept(std::move(s), p); }},
      {"extension settings",
       [](Tables& t, const StationEnv& e, const common::ColorSets& c) { EditExtensions(t.al, e, c); },
       {},
       SettingsShown,
       SettingsKept,
       ReadSettings,
       [](const StationEnv& e) { return e.Extensions; },
       60},
  };
}

std::string Differences(const Shown& got, const Shown& want) {
  std::string out;
  for (const auto& [label, cells] : want) {
    const auto it = got.find(label);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const std::string g = it == got.end() || i >= it->second.size() ? "none" : it->second[i];
      if (g != cells[i])
        out += "row " + label + " cell " + std::to_string(i) + ": \"" + g + "\" instead of \"" + cells[i] + "\"\n";
    }
  }
  return out;
}

int g_edits = 0;
std::size_t g_nestedKept = 0;

// One editor over one random exchange; the number of edits made.
int EditorRun(const Editor& ed, unsigned long seed, const ExchangeKind& kind, const std::string& context) {
  Exchange first(kind, false);
  Captured reading;  // the values the tables have no room for told
  auto tables = ReadTables(first);
  reading.Stop();
  const StationEnv env = first.Env();
  const auto before = std::make_unique<Tables>(*tables);
  int edits = 0;
  {
    EditorRig rig;
    Driver driver(rig.h, seed, ed.edits, ed.sweep ? ed.sweep(env) : 0);
    driver.Start();
    ed.open(*tables, env, rig.colors);
    edits = driver.Done();
    g_nestedKept += driver.NestedKept();
    EXPECT_EQ(rig.h.Snapshots().size(), driver.Shots()) << context;
    const Shown screen = ed.read ? ed.read(rig.h.Snapshots(), *before, env) : ReadScreen(rig.h.Snapshots(), ed.groups);
    EXPECT_FALSE(screen.empty()) << context;
    EXPECT_EQ(Differences(ed.shown(*tables, env), ed.kept(screen, Place::Tables, *tables, env)), "")
        << context << ": the tables";

    const std::string text = RenderParamFile(*tables, env);
    auto fromFile = std::make_unique<Tables>();
    fromFile->sl.Rows = tables->sl.Rows;
    StationEnv fileEnv = env;
    EXPECT_EQ(ReadText(text, *fromFile, fileEnv, [] { return true; }).Code, 0) << context;
    EXPECT_EQ(Differences(ed.shown(*fromFile, env), ed.kept(screen, Place::File, *tables, env)), "")
        << context << ": the file";

    Exchange second(kind, true);
    Program(second, *tables);
    auto back = ReadTables(second);
    EXPECT_EQ(Differences(ed.shown(*back, env), ed.kept(screen, Place::Exchange, *tables, env)), "")
        << context << ": the exchange";
  }
  return edits;
}

// Runs in a folder of its own, with BAZA for the trunk-line editor's city numbers.
class InTempDir {
 public:
  InTempDir() {
    EXPECT_NE(getcwd(here_, sizeof here_), nullptr);
    mkdir((dir_.path + "/BAZA").c_str(), 0755);
    EXPECT_EQ(chdir(dir_.path.c_str()), 0);
  }
  ~InTempDir() { EXPECT_EQ(chdir(here_), 0); }

 private:
  testing::TempDir dir_;
  char here_[4096] = {};
};

// Every editor over the exchange of one seed; the editor runs made.
int Runs(unsigned long seed) {
  const ExchangeKind kind = testing::RandomKind(seed);
  const int lines = std::min(kind.Trunks, 6);
  const int navTable = lines == 0 || (kind.Intercom && seed % 3 == 0) ? NavTbl::kIntercom : int(seed % lines);
  int runs = 0;
  for (const Editor& ed : Editors(navTable, int(seed % kind.Extensions))) {
    if (std::string(ed.name) == "directions" && navTable == NavTbl::kIntercom && !kind.Intercom) continue;
    if (std::string(ed.name) == "trunk lines" && kind.Trunks == 0) continue;
    g_edits +=
        EditorRun(ed, seed, kind, std::string(ed.name) + ", seed " + std::to_string(seed) + " (" + kind.Text() + ")");
    ++runs;
    if (::testing::Test::HasFailure()) break;
  }
  return runs;
}

// Seeds that found a fault, kept as they were found.
TEST(EditorRoundTrip, SeedsThatFoundFaults) {
  InTempDir here;
  const unsigned long found[] = {
      379,  // 9 steps of a timer whose steps are 3938/4 s were taken, and then refused by the programming
  };
  for (unsigned long seed : found) EXPECT_GT(Runs(seed), 0) << "seed " << seed;
}

TEST(EditorRoundTrip, RandomEditsReachTheTablesTheFileAndTheExchange) {
  InTempDir here;
  const testing::SeedRun run = testing::Seeds(150, static_cast<unsigned long>(std::time(nullptr)));
  std::printf("editor round trip: KVT_SEED=%lu KVT_ROUNDS=%lu\n", run.First, run.Count);
  g_edits = 0;
  g_nestedKept = 0;
  int runs = 0;
  for (unsigned long i = 0; i < run.Count && !HasFailure(); ++i) {
    runs += Runs(run.First + i);
    if (HasFailure()) std::printf("failing seed: KVT_SEED=%lu KVT_ROUNDS=1\n", run.First + i);
  }
  std::printf("editor round trip: %i editor runs, %i edits, %zu phonebooks kept from the settings\n", runs, g_edits,
              g_nestedKept);
}

}  // namespace
}  // namespace kvt::stnprog

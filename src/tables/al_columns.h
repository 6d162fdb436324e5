// An extension as one record, and the extension table's columns described
// once: each column's field, its place in the exchange's record and in the
// parameter file's settings line, its row in the editor's grid (which shows
// the columns as rows, one grid column an extension), the versions that
// carry it and its name in comparisons. The record codec, the file section,
// the editor and stndiff all go by this list, so a column is added in one
// place.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "link/protocol.h"
#include "tables/number_book.h"
#include "tables/station_env.h"
#include "tables/version.h"

namespace kvt::stnprog {

// One extension: its yes/no settings (0 or 1), its priority, its direct-call
// number and its personal phonebook.
struct Extension {
  static constexpr int kNoPriority = -1;  // none given: blank in the file and the editor, 0 to the exchange
  static constexpr int kMaxPriority = 99;
  static constexpr int kDirectChars = link::protocol::extension::kDirectCallDigits;

  int16_t BanSecondCall = 0, AllowGuard = 0, BanCallRequest = 0, BanForwarding = 0, AllowDoNotDisturb = 0,
          BanPaging = 0, BanBooking = 0, BanDoorOpening = 0, BanAllTrunks = 0, BanLongDistance = 0,
          BanInternational = 0, BanAutoRedial = 0, FaxMode = 0, DirectTrunkExit = 0;
  int16_t BanTrunk[link::protocol::kMaxTrunks] = {};        // trunk lines 1-6
  int16_t Priority = kNoPriority;                           // 0 to 99, or kNoPriority
  std::string DirectCall = std::string(kDirectChars, ' ');  // its digits, blank-padded
  NumberBook Phonebook;
};

// A column's field: a number (a setting, the priority), a text (the direct
// call) or a phonebook; a column has one of them.
struct ExtensionField {
  int16_t (*GetValue)(const Extension&) = nullptr;
  void (*SetValue)(Extension&, int16_t) = nullptr;
  std::string (*GetText)(const Extension&) = nullptr;
  void (*SetText)(Extension&, const std::string&) = nullptr;
  NumberBook Extension::*Book = nullptr;
};

struct ExtensionColumn {
  // How the exchange's record holds the column: a bit of the 32-bit settings
  // mask, the priority byte (up to kMaxPriority kept, none sent as 0), ten
  // numbers packed back to back, or digits packed two a byte.
  enum class RecordForm { None, MaskBit, Priority, Book, PackedDigits };
  // How the settings line holds it: a flag ('0' not set, any other character
  // set), the priority's digits (blanks for none), or a text the line may
  // lack (read whenever the line holds it).
  enum class FileForm { None, Flag, Priority, Text };
  // What the grid's cell shows and its field takes: a setting "1" or blank
  // (a typed "0" is not set), the priority left-aligned (one digit typed, a
  // number read kept while nothing is typed over it), the direct call's
  // digits, or nothing (Enter opens the phonebook).
  enum class Cell { Flag, Priority, DirectCall, Phonebook };
  // The record's place of a column after those at a fixed place, whatever
  // their length (a phonebook's numbers), in the list's order.
  static constexpr int kFollows = -1;

  ExtensionField Field{};
  struct {
    RecordForm Form = RecordForm::None;
    int Byte = 0;   // from the record's start, or kFollows
    int Place = 0;  // the mask bit for MaskBit, the digits for PackedDigits
    // The versions whose record carries the column (asked of the version the
    // records are moved by); nullptr: all. A read takes what the record holds.
    bool (Version::*Carried)() const = nullptr;
  } Record{};
  struct {
    FileForm Form = FileForm::None;
    int Column = 0;  // from the line's start
    int Width = 1;   // characters
    // The versions whose file holds the column, asked of the file's own
    // version (OfFileVersion) or of the one the records are moved by;
    // nullptr: all.
    bool (Version::*Carried)() const = nullptr;
    bool OfFileVersion = false;
  } File{};
  struct {
    // The row's text, which also names the column in comparisons (without
    // its blanks at either end).
    const char* Header = "";
    int Width = 1;  // characters of the cell's field
    const char* Template = "%";
    Cell Form = Cell::Flag;
    bool Toggle = false;  // the space bar toggles it
    // The versions whose typed value is taken; nullptr: all. Else the field
    // tells Refusal and blanks what was typed.
    bool (Version::*Takes)() const = nullptr;
    const char* Refusal = "";
  } Grid{};

  bool InRecordOf(Version taken) const { return !Record.Carried || (taken.*Record.Carried)(); }
  bool InFileOf(const StationEnv& env) const {
    return !File.Carried || ((File.OfFileVersion ? env.Current() : env.Taken()).*File.Carried)();
  }
  // What an exchange of env and its file both keep: what stndiff compares.
  bool KeptBy(const StationEnv& env) const { return InRecordOf(env.Taken()) && InFileOf(env); }
  bool TakesTyped(Version v) const { return !Grid.Takes || (v.*Grid.Takes)(); }
  bool HasValue() const { return Field.GetValue || Field.GetText; }
};

// The extension table's columns in the order of the editor's rows.
std::span<const ExtensionColumn> ExtensionColumns();

// What the settings line holds where the columns a version carries leave
// it (the extension's number at 0 and the columns are written over it).
inline constexpr const char* kExtensionFileFiller = "00 00000000 00000000 00000000 00000000   ";

}  // namespace kvt::stnprog

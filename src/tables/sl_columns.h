// A trunk line as one record, and the trunk-line table's columns described
// once: each column's field, its place in the exchange's record, in the
// parameter file's line and in the editor's grid, the versions that carry it
// and its name in comparisons. The record codec, the file section, the editor
// and stndiff all go by this list, so a column is added in one place.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tables/version.h"

namespace kvt::stnprog {

// One trunk line. Texts are kept blank-padded to their width.
struct TrunkLine {
  static constexpr int kCityChars = 10;
  static constexpr int kDialChars = 8;

  std::string CityNumber = std::string(kCityChars, ' ');                           // kept only on this PC
  int16_t BanOutAll = 0, BanOut9 = 0, BanOffT27 = 0, FaxMode = 0, NoTariffIn = 0;  // 0 or 1
  char ExitDigit = '8';
  int16_t LineType = 1;  // the line's type, 1 to 3
  std::string DialBuffer = std::string(kDialChars, ' ');
};

// A column's field, as a number (flags, line type) or as a text (the exit
// digit a text of one character); a column has one of the two, or neither
// (the editor's row labels).
struct TrunkField {
  int16_t (*GetValue)(const TrunkLine&) = nullptr;
  void (*SetValue)(TrunkLine&, int16_t) = nullptr;
  std::string (*GetText)(const TrunkLine&) = nullptr;
  void (*SetText)(TrunkLine&, const std::string&) = nullptr;
};

// How the exchange's record holds a column: a bit of a byte, the exit digit's
// code (10 for "0"), the line type - 1, or digits packed two a byte.
enum class RecordForm { None, Bit, ExitCode, LineTypeCode, PackedDigits };
// How the parameter file's line holds it: a flag "0"/"1", one character (a
// digit checked), the line type "1"-"3", or a text that may be missing.
enum class FileForm { None, Flag, Digit, LineType, Text };
// What the editor's cell accepts.
enum class CellCheck { None, Flag, Digit, LineType };

struct TrunkColumn {
  TrunkField Field{};
  struct {
    RecordForm Form = RecordForm::None;
    int Byte = 0;   // from the record's start
    int Place = 0;  // the bit for RecordForm::Bit, the digits for PackedDigits
  } Record{};
  struct {
    FileForm Form = FileForm::None;
    int Column = 0;   // from the line's start
    int Width = 1;    // characters
    int MinLine = 0;  // the line has at least these characters where the column is carried
  } File{};
  struct {
    const char* Header = "";
    int Width = 1;
    const char* Template = "%";
    bool Number = false;  // an integer cell (blank for 0), else a text cell
    bool Toggle = false;  // the space bar toggles it
    CellCheck Check = CellCheck::None;
    bool (Version::*Editable)() const = nullptr;  // nullptr: always; also false for no field
    bool RowLabel = false;                        // shows the row's label instead of a field
  } Grid{};
  // The versions whose record and file carry the column; nullptr: all.
  bool (Version::*Carried)() const = nullptr;
  // Its name where tables are compared.
  const char* Label = "";
  // Kept only on this PC: compared only between parameter files.
  bool OnlyOnThisPc = false;

  bool CarriedBy(Version v) const { return !Carried || (v.*Carried)(); }
  bool EditableWith(Version v) const {
    return (Field.SetValue || Field.SetText) && (!Grid.Editable || (v.*Grid.Editable)());
  }
};

// The trunk-line table's columns in the order of the editor's grid.
std::span<const TrunkColumn> TrunkColumns();

// What the file holds between and after the columns a version carries (the
// line number at 0 and the row's columns are written over it).
inline constexpr const char* kTrunkFileFiller = "0 00000000 8 1";

}  // namespace kvt::stnprog

// An extension's forwarding as one record, and the forwarding table's
// columns described once: each column's field, its place in the exchange's
// record, in the parameter file's line and in the editor's grid, the versions
// that carry it and its name in comparisons. The record codec, the file
// section, the editor and stndiff all go by this list, so a column is added
// in one place.
#pragma once

#include <cstdint>
#include <span>

#include "tables/version.h"

namespace kvt::stnprog {

// One extension's forwarding: its number (20 + its index) and the extension
// its calls go to (itself: they stay).
struct Forwarding {
  int16_t Number = 0;
  int16_t Target = 0;
};

// How the exchange's record holds a column: an extension as its index + 1
// (a byte that names no extension stands for the row's own), or not at all.
enum class ForwardingRecord { None, ExtensionIndex };
// How the parameter file's line holds it: an extension 20-51 in two digits;
// the row's own number picks the row the line sets.
enum class ForwardingFile { None, RowNumber, Extension };
// What the editor's cell accepts: an extension of the exchange.
enum class ForwardingCheck { None, Extension };

struct ForwardingColumn {
  struct {
    int16_t (*Get)(const Forwarding&) = nullptr;
    void (*Set)(Forwarding&, int16_t) = nullptr;
  } Field{};
  struct {
    ForwardingRecord Form = ForwardingRecord::None;
    int Byte = 0;  // in the extension's part of the record
  } Record{};
  struct {
    ForwardingFile Form = ForwardingFile::None;
    int Column = 0;  // from the line's start
  } File{};
  struct {
    const char* Header = "";
    int Width = 2;
    const char* Template = "##";
    bool Editable = false;
    ForwardingCheck Check = ForwardingCheck::None;
  } Grid{};
  // The versions whose record and file carry the column; nullptr: all.
  bool (Version::*Carried)() const = nullptr;
  // Its name where tables are compared ("" for the row's one value);
  // nullptr: not compared (the row's own number names the row).
  const char* Label = "";

  bool CarriedBy(Version v) const { return !Carried || (v.*Carried)(); }
};

// The forwarding table's columns in the order of the editor's grid.
std::span<const ForwardingColumn> ForwardingColumns();

// The characters a file column of the table takes.
inline constexpr int kForwardingFileChars = 2;

}  // namespace kvt::stnprog

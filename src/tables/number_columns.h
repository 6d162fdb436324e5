// The columns of a list of ten telephone numbers, as an external-number
// group and a personal phonebook hold them, and their codec for any entry
// type: each column's field, its place in the record (the entries back to
// back, each its columns in the list's order), in the parameter file's line
// (the entry's code, then its texts) and in the editors' grids, the versions
// that carry it and its name in comparisons.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/format.h"
#include "link/packed_digits.h"
#include "tables/file_columns.h"
#include "tables/param_lines.h"
#include "tables/record_io.h"
#include "tables/version.h"

namespace kvt::stnprog {

// A column's field, a text of the entry; the code column has none.
template <typename Entry>
struct NumberField {
  std::string (*Get)(const Entry&) = nullptr;
  void (*Set)(Entry&, const std::string&) = nullptr;
};

// How a record holds a column: digits packed two a byte, ended by a code 0
// when shorter than Digits.
enum class ExternalRecordForm { None, PackedDigits };
// How the parameter file's line holds it: the entry's code ("%03i", the
// base plus the entry), or a text at Column; the last text takes the rest of
// the line, which is malformed when longer than its Width.
enum class ExternalFileForm { None, Code, Text };

template <typename Entry>
struct NumberColumn {
  NumberField<Entry> Field{};
  struct {
    ExternalRecordForm Form = ExternalRecordForm::None;
    int Digits = 0;
  } Record{};
  struct {
    ExternalFileForm Form = ExternalFileForm::None;
    int Column = 0;  // from the line's start; blanks stand before it
    int Width = 0;
  } File{};
  struct {
    const char* BookHeader = "";   // in a phonebook's grid (the common one, groups 0-2, or an extension's)
    const char* AlarmHeader = "";  // in the alarm numbers' grid (group 3)
    int Width = 1;
    const char* Template = nullptr;  // nullptr: "?" over the width
    bool Editable = false;
    bool Code = false;  // shows the entry's code instead of a field
  } Grid{};
  // The versions whose records and file carry the column; nullptr: all.
  bool (Version::*Carried)() const = nullptr;
  // Its name where tables are compared: nullptr for a column not compared,
  // "" for the row's one value.
  const char* Label = nullptr;

  bool CarriedBy(Version v) const { return !Carried || (v.*Carried)(); }
};

// The columns of a version (the codec's `carried` below), or every column.
inline auto CarriedIn(Version version) {
  return [version](const auto& c) { return c.CarriedBy(version); };
}
inline auto EveryColumn() {
  return [](const auto&) { return true; };
}

// Whether an entry's fields are all blank: an entry not in use.
template <typename Entry>
bool EntryBlank(std::span<const NumberColumn<Entry>> columns, const Entry& entry) {
  for (const NumberColumn<Entry>& c : columns)
    if (c.Field.Get && c.Field.Get(entry).find_first_not_of(' ') != std::string::npos) return false;
  return true;
}

template <typename Entry>
bool EntriesBlank(std::span<const NumberColumn<Entry>> columns, std::span<const Entry> entries) {
  return std::all_of(entries.begin(), entries.end(), [columns](const Entry& e) { return EntryBlank(columns, e); });
}

// Appends the entries' record: each entry's columns that `carried` keeps.
template <typename Entry, typename Carried>
void PackEntries(std::span<const NumberColumn<Entry>> columns, std::span<const Entry> entries, Carried carried,
                 Bytes& data) {
  for (const Entry& entry : entries)
    for (const NumberColumn<Entry>& c : columns) {
      if (c.Record.Form != ExternalRecordForm::PackedDigits || !carried(c)) continue;
      const Bytes p = link::PackDigits(c.Field.Get(entry), c.Record.Digits);
      data.insert(data.end(), p.begin(), p.end());
    }
}

// Takes the entries from answer[at..length), each column's digits up to
// their end; returns the position after the last byte taken.
template <typename Entry, typename Carried>
int UnpackEntries(std::span<const NumberColumn<Entry>> columns, const uint8_t* answer, int length, int at,
                  std::span<Entry> entries, Carried carried) {
  for (Entry& entry : entries)
    for (const NumberColumn<Entry>& c : columns) {
      if (c.Record.Form != ExternalRecordForm::PackedDigits || !carried(c)) continue;
      std::string text = c.Field.Get(entry);
      at += link::UnpackDigitsInto(answer + at, length - at, text, c.Record.Digits);
      c.Field.Set(entry, text);
    }
  return at;
}

namespace number_detail {

template <typename Entry>
const NumberColumn<Entry>* FirstOf(const std::vector<const NumberColumn<Entry>*>& columns, ExternalFileForm form) {
  for (const NumberColumn<Entry>* c : columns)
    if (c->File.Form == form) return c;
  return nullptr;
}

// The entry's texts from its file line of n characters; false when the last
// is longer than its width.
template <typename Entry>
bool ReadTexts(const std::vector<const NumberColumn<Entry>*>& columns, const std::string& line, int n, Entry& entry) {
  std::vector<std::pair<const NumberColumn<Entry>*, std::string>> texts;
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const NumberColumn<Entry>& c = *columns[k];
    if (c.File.Form != ExternalFileForm::Text) continue;
    const bool last = k + 1 == columns.size();
    if (last && n > c.File.Column + c.File.Width) return false;
    std::string text =
        n > c.File.Column ? line.substr(static_cast<std::size_t>(c.File.Column), static_cast<std::size_t>(c.File.Width))
                          : std::string();
    text.resize(static_cast<std::size_t>(c.File.Width), ' ');
    texts.emplace_back(&c, text);
  }
  for (const auto& [c, text] : texts) c->Field.Set(entry, text);
  return true;
}

}  // namespace number_detail

// The section "% tt ppp" with a line per entry in use: its code (base plus
// its index), then its texts, each at its column; nothing at all when no
// entry is in use.
template <typename Entry, typename Carried>
void PutEntries(std::string& out, int tt, int ppp, int base, std::span<const NumberColumn<Entry>> columns,
                std::span<const Entry> entries, Carried carried) {
  if (EntriesBlank(columns, entries)) return;
  const std::vector<const NumberColumn<Entry>*> held = FileColumnsWhere(columns, ExternalFileForm::None, carried);
  PutSection(out, tt, ppp);
  for (std::size_t e = 0; e < entries.size(); ++e) {
    if (EntryBlank(columns, entries[e])) continue;
    const int code = base + static_cast<int>(e);
    PutLine(out, FileLineOf("", held, "", [code, &entry = entries[e]](const NumberColumn<Entry>& c) {
              return c.File.Form == ExternalFileForm::Code ? common::Format("%0*i", c.File.Width, code)
                                                           : c.Field.Get(entry);
            }));
  }
}

// Lines until the next section or the end. A line longer than its code puts
// its texts into entry (code - base); an entry outside the entries or a text
// longer than the line's last column is malformed.
template <typename Entry, typename Carried>
int GetEntries(LineReader& in, int base, std::span<const NumberColumn<Entry>> columns, std::span<Entry> entries,
               Carried carried) {
  const std::vector<const NumberColumn<Entry>*> held = FileColumnsWhere(columns, ExternalFileForm::None, carried);
  const NumberColumn<Entry>*code = number_detail::FirstOf(held, ExternalFileForm::Code),
        *text = number_detail::FirstOf(held, ExternalFileForm::Text);
  if (!code || !text) return kMalformed;
  for (;;) {
    const int n = in.ReadLine(code->File.Column + code->File.Width);
    if (n < 0) return n;
    if (n <= text->File.Column) continue;  // a code without a text
    const int index = NumberAt(in.Line(), static_cast<std::size_t>(code->File.Column)) - base;
    if (index < 0 || index >= static_cast<int>(entries.size()) ||
        !number_detail::ReadTexts(held, in.Line(), n, entries[static_cast<std::size_t>(index)]))
      return kMalformed;
  }
}

}  // namespace kvt::stnprog

#include "tables/vn_tbl.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/format.h"
#include "link/packed_digits.h"
#include "tables/file_columns.h"

namespace kvt::stnprog {

namespace {

const ExternalColumn* FirstOf(const std::vector<const ExternalColumn*>& columns, ExternalFileForm form) {
  for (const ExternalColumn* c : columns)
    if (c->File.Form == form) return c;
  return nullptr;
}

// Whether an entry's fields are all blank: an entry not in use.
bool Blank(std::span<const ExternalColumn> columns, const ExternalNumber& entry) {
  for (const ExternalColumn& c : columns)
    if (c.Field.Get && c.Field.Get(entry).find_first_not_of(' ') != std::string::npos) return false;
  return true;
}

// The entry's line: its code, then its texts, each at its column.
std::string FileLine(const std::vector<const ExternalColumn*>& columns, int code, const ExternalNumber& entry) {
  std::string text;
  for (const ExternalColumn* c : columns) {
    text.resize(std::max(text.size(), static_cast<std::size_t>(c->File.Column)), ' ');
    text += c->File.Form == ExternalFileForm::Code ? common::Format("%0*i", c->File.Width, code) : c->Field.Get(entry);
  }
  return text;
}

// The entry's texts from its file line of n characters; false when the last
// is longer than its width.
bool ReadTexts(const std::vector<const ExternalColumn*>& columns, const std::string& line, int n,
               ExternalNumber& entry) {
  std::vector<std::pair<const ExternalColumn*, std::string>> texts;
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const ExternalColumn& c = *columns[k];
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

}  // namespace

std::string VnTbl::ScreenCode(int group, int entry) {
  return common::Format("%03i", group == kAlarmGroup ? entry : 70 + 10 * group + entry);
}

int VnTbl::FileBase(int group) { return group == kAlarmGroup ? 1 : 70 + 10 * group; }

void VnTbl::Decode(int group, const uint8_t* answer, int length, Version version) {
  int at = 0;
  for (ExternalNumber& entry : Group[group].Entry)
    for (const ExternalColumn& c : Columns) {
      if (c.Record.Form != ExternalRecordForm::PackedDigits || !c.CarriedBy(version)) continue;
      std::string text = c.Field.Get(entry);
      at += link::UnpackDigitsInto(answer + at, length - at, text, c.Record.Digits);
      c.Field.Set(entry, text);
    }
}

Bytes VnTbl::Encode(int group, Version version) const {
  Bytes data;
  for (const ExternalNumber& entry : Group[group].Entry)
    for (const ExternalColumn& c : Columns) {
      if (c.Record.Form != ExternalRecordForm::PackedDigits || !c.CarriedBy(version)) continue;
      const Bytes p = link::PackDigits(c.Field.Get(entry), c.Record.Digits);
      data.insert(data.end(), p.begin(), p.end());
    }
  return data;
}

bool VnTbl::GetStation(link::StationLink& link, const StationEnv& env, Progress& progress) {
  return ReadRecords(
      link, progress, kGroups, kFirstRequest, [](int g) { return g + 1; },
      [this, &env](int g, const uint8_t* answer, int n) { Decode(g, answer, n, env.Taken()); });
}

bool VnTbl::PutStation(link::StationLink& link, const StationEnv& env, Progress& progress) {
  return WriteRecords(
      link, progress, kGroups, kFirstRequest, [](int g) { return g + 1; },
      [this, &env](int g) { return Encode(g, env.Taken()); });
}

void VnTbl::PutFile(std::string& out, const StationEnv& env) const {
  const std::vector<const ExternalColumn*> columns = FileColumns(Columns, env.Taken(), ExternalFileForm::None);
  for (int g = 0; g < kGroups; ++g) {
    const ExternalGroup& group = Group[g];
    if (std::all_of(std::begin(group.Entry), std::end(group.Entry),
                    [this](const ExternalNumber& e) { return Blank(Columns, e); }))
      continue;
    PutSection(out, 6, g + 1);
    for (int e = 0; e < ExternalGroup::kEntries; ++e)
      if (!Blank(Columns, group.Entry[e])) PutLine(out, FileLine(columns, FileBase(g) + e, group.Entry[e]));
  }
}

int VnTbl::GetFile(LineReader& in, const StationEnv& env, int ppp) {
  if (ppp < 1 || ppp > kGroups) return kMalformed;
  const std::vector<const ExternalColumn*> columns = FileColumns(Columns, env.Taken(), ExternalFileForm::None);
  const ExternalColumn *code = FirstOf(columns, ExternalFileForm::Code),
                       *text = FirstOf(columns, ExternalFileForm::Text);
  if (!code || !text) return kMalformed;
  ExternalGroup& group = Group[ppp - 1];
  for (;;) {
    const int n = in.ReadLine(code->File.Column + code->File.Width);
    if (n < 0) return n;
    if (n <= text->File.Column) continue;  // a code without a text
    const int index = NumberAt(in.Line(), static_cast<std::size_t>(code->File.Column)) - FileBase(ppp - 1);
    if (index < 0 || index >= ExternalGroup::kEntries || !ReadTexts(columns, in.Line(), n, group.Entry[index]))
      return kMalformed;
  }
}

}  // namespace kvt::stnprog

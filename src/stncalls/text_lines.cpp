#include "stncalls/text_lines.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "calls/record_lines.h"
#include "common/format.h"
#include "stncalls/call_fields.h"
#include "stncalls/messages.h"
#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

using calls::CallRecordText;

// Puts a text into a field of the record; false when it does not fit.
template <std::size_t N>
bool Put(char (&field)[N], std::string_view text) {
  // The terminating zero needs a place too, so an 8-character time takes a field of at least 9.
  if (text.size() >= N) return false;
  std::memcpy(field, text.data(), text.size());
  field[text.size()] = '\0';
  return true;
}

// The 18 characters of a dialled number, padded as the writers pad it.
bool PutNumber(CallRecordText& r, std::string_view text) {
  std::string padded(TrimEnd(text));
  if (padded.size() > 18) return false;
  padded.resize(18, ' ');
  return Put(r.Number, padded);
}

bool IsListingHeader(std::string_view line) {
  if (TrimEnd(line).empty()) return true;
  const std::vector<std::string> header = calls::ListingHeader(link::CalendarTime{});
  const std::string_view dated = std::string_view(header[1]).substr(0, header[1].size() - 19);  // without its time
  return line.substr(0, dated.size()) == dated || TrimEnd(line) == TrimEnd(header[2]);
}

// The fields of a listing line: date, start and duration at fixed places,
// then the extension and trunk of model 1 or, with "(", of models 2 and 3.
bool SplitListing(std::string_view line, CallRecordText& r, uint8_t& model, int16_t& stations) {
  if (line.size() < 30 || !Put(r.Date, line.substr(0, 10)) || !Put(r.Start, line.substr(11, 8)) ||
      !Put(r.Duration, line.substr(22, 8)))
    return false;
  std::string_view rest = line.substr(30);
  const std::size_t open = rest.find('(');
  std::string_view number;
  if (open == std::string_view::npos) {  // "     EXT         TT     NUMBER"
    model = 1;
    stations = 1;
    // A trunk of 100 or more takes a third column; the number's blanks follow it.
    const std::size_t trunkWidth = rest.size() > 19 && rest[19] != ' ' ? 3 : 2;
    if (rest.size() < 19 || !Put(r.Extension, rest.substr(5, 3)) || !Put(r.Trunk, rest.substr(17, trunkWidth)))
      return false;
    Put(r.TrunkOnly, r.Trunk);
    number = rest.substr(17 + trunkWidth);
  } else {  // "   EXT(PRNM)  (S)TT    NUMBER" or "   EXT(PRNM)     TT    NUMBER"
    model = 2;
    const std::size_t close = rest.find(')', open);
    if (open < 3 || close == std::string_view::npos || !Put(r.Extension, rest.substr(3, open - 3)) ||
        !Put(r.ProgramNumber, rest.substr(open + 1, close - open - 1)))
      return false;
    rest = rest.substr(close + 1);
    if (rest.size() < 7) return false;
    stations = rest[2] == '(' ? 2 : 1;
    if (stations == 2 && !Put(r.Station, rest.substr(3, 1))) return false;
    if (!Put(r.TrunkOnly, rest.substr(5, 2))) return false;
    Put(r.Trunk, std::string(r.Station) + r.TrunkOnly);
    number = rest.substr(7);
  }
  if (!TrimEnd(number).empty() && number.size() > (model == 1 ? 5u : 4u)) number.remove_prefix(model == 1 ? 5 : 4);
  return PutNumber(r, number);
}

// date,"start","duration",ext,PRNM,STATION,TRUNK,"NUMBER" with eight fields
// (models 2 and 3) or nine, three of them empty (model 1).
bool SplitImport(std::string_view line, CallRecordText& r, uint8_t& model, int16_t& stations) {
  const std::size_t numberAt = line.rfind(",\"");
  // The least that fits is an empty number, ,"" at the end; the + 3 keeps one quote from serving
  // as both the opening and the closing one.
  if (numberAt == std::string_view::npos || line.size() < numberAt + 3 || line.back() != '"') return false;
  if (!PutNumber(r, line.substr(numberAt + 2, line.size() - numberAt - 3))) return false;
  std::vector<std::string_view> f;
  for (std::string_view head = line.substr(0, numberAt);;) {
    const std::size_t comma = head.find(',');
    f.push_back(head.substr(0, comma));
    if (comma == std::string_view::npos) break;
    head.remove_prefix(comma + 1);
  }
  // The number is already taken off, so eight fields leave 7 here and nine leave 8.
  if (f.size() != 7 && f.size() != 8) return false;
  model = f.size() == 8 ? 1 : 2;
  auto unquote = [](std::string_view s) {
    // A field without quotes becomes "!", which the rebuilt line shows in quotes, so the
    // comparison refuses the line.
    return s.size() >= 2 && s.front() == '"' && s.back() == '"' ? s.substr(1, s.size() - 2) : std::string_view("!");
  };
  if (!Put(r.Date, f[0]) || !Put(r.Start, unquote(f[1])) || !Put(r.Duration, unquote(f[2])) || !Put(r.Extension, f[3]))
    return false;
  if (model == 2 && (!Put(r.ProgramNumber, f[4]) || !Put(r.Station, f[5]))) return false;
  stations = r.Station[0] ? 2 : 1;
  if (!Put(r.TrunkOnly, f.back())) return false;
  Put(r.Trunk, std::string(r.Station) + r.TrunkOnly);
  return true;
}

// Blanks at the end are ignored because the number is padded to 18 characters and a listing may
// have lost that padding. Import lines are compared exactly.
bool SameLine(const std::string& rebuilt, std::string_view line) { return TrimEnd(rebuilt) == TrimEnd(line); }

// The field of a line that holds its character at: by the commas before it
// in the import text, by its column in the listing.
const char* FieldAt(std::string_view line, std::size_t at, bool import) {
  static const char* const kImport[] = {
      "дата"_cp, "время начала"_cp, "продолжительность"_cp, "абонент"_cp, "программный номер"_cp, "станция"_cp,
      "СЛ"_cp,   "номер"_cp};
  if (import) {
    const std::size_t commas = static_cast<std::size_t>(std::count(line.begin(), line.begin() + at, ','));
    const std::size_t fields = static_cast<std::size_t>(std::count(line.begin(), line.end(), ','));
    if (commas >= fields) return kImport[7];            // the number is always the last field
    if (fields == 8 && commas >= 4) return kImport[6];  // model 1: three empty fields, then the trunk
    return kImport[std::min<std::size_t>(commas, 6)];
  }
  if (at < 11) return kImport[0];
  if (at < 22) return kImport[1];
  if (at < 30) return kImport[2];
  return "абонент, СЛ или номер"_cp;
}

// Where the line and stnserv's own line from its fields first differ.
std::string Mismatch(std::string_view line, const std::string& rebuilt, bool import) {
  std::size_t at = 0;
  while (at < line.size() && at < rebuilt.size() && line[at] == rebuilt[at]) ++at;
  if (at >= line.size()) return "строка короче записи stnserv"_cp;
  return common::Format("знак %zu не на месте: поле \"%s\" не в виде записи stnserv"_cp, at + 1,
                        FieldAt(line, at, import));
}

LineKind ReadWholeLine(std::string_view line, Call& out, std::string& reason) {
  CallRecordText r;
  uint8_t model = 1;
  int16_t stations = 1;
  const bool import = line.size() > 8 && line[8] == ',';
  if (!import && IsListingHeader(line)) return LineKind::Header;
  const bool split = import ? SplitImport(line, r, model, stations) : SplitListing(line, r, model, stations);
  const std::string rebuilt = !split   ? std::string()
                              : import ? calls::ImportLine(r, model, stations)
                                       : calls::ListingLine(r, model, stations);
  if (!split || !(import ? rebuilt == line : SameLine(rebuilt, line))) {
    reason = Shown(split ? Mismatch(line, rebuilt, import) : Mismatch(line, {}, import));
    return LineKind::Damaged;
  }
  return ToCall(r, import ? calls::OUT_IMPORT : calls::OUT_LISTING, out, reason) ? LineKind::Record : LineKind::Damaged;
}

}  // namespace

LineKind ReadRecordLine(std::string_view line, Call& out, std::string& reason) {
  return ReadWholeLine(line, out, reason);
}

std::size_t RecordAtEnd(std::string_view line, Call& out) {
  std::string ignored;
  for (std::size_t at = 1; at + 8 < line.size(); ++at)
    if (line[at] >= '0' && line[at] <= '9' && ReadWholeLine(line.substr(at), out, ignored) == LineKind::Record)
      return at;
  return 0;
}

}  // namespace kvt::stncalls

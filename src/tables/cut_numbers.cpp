/*
 * Finds the numbers in the tables that the exchange would receive shortened, because packing into
 * digits stops early, and words a note for each. CutNumbers walks the trunk lines, the extensions
 * and the external number groups, looking only at what the version in env.Taken() puts in its
 * records. Each walk names the place and passes text and digit count to CutOf, which decides
 * whether something is lost. The tables themselves are not changed.
 */
#include "tables/cut_numbers.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "common/format.h"
#include "link/packed_digits.h"
#include "tables/table_labels.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

// A text without its blanks at either end.
std::string Trimmed(std::string_view text) {
  const std::size_t from = text.find_first_not_of(' ');
  // A text of blanks alone has no first character to cut from; without this return the substr
  // below would start past the end and throw.
  if (from == std::string_view::npos) return {};
  return std::string(text.substr(from, text.find_last_not_of(' ') - from + 1));
}

// An editor's title without its brackets: "[ Общая записная книжка ]"
// gives "Общая записная книжка".
std::string TitleWords(const char* title) {
  // The first and last characters are dropped unchecked, so the title must have at least its two
  // brackets. The blanks inside them go afterwards.
  const std::string_view t(title);
  return Trimmed(t.substr(1, t.size() - 2));
}

void NoteCut(std::vector<CutNumber>& notes, const std::string& where, const std::string& text, int digits) {
  if (std::optional<CutNumber> cut = CutOf(where, text, digits)) notes.push_back(std::move(*cut));
}

void CutInTrunkLines(const SlTbl& sl, Version version, std::vector<CutNumber>& notes) {
  // Rows beyond the exchange's own are passed over, as they would give notes about lines it does
  // not have.
  for (int i = 0; i < std::min(sl.Rows, SlTbl::kRows); ++i)
    for (const TrunkColumn& c : sl.Columns)
      if (c.Record.Form == RecordForm::PackedDigits && c.CarriedBy(version))
        NoteCut(notes, common::Format("СЛ%i, %s"_cp, i + 1, Trimmed(c.Label).c_str()), c.Field.GetText(sl.Line[i]),
                c.Record.Place);
}

void CutInExtensions(const AlTbl& al, const StationEnv& env, std::vector<CutNumber>& notes) {
  using C = ExtensionColumn;
  for (int k = 0; k < std::min(env.Extensions, AlTbl::kRecords); ++k) {
    const Extension& e = al.Rec[k];
    const std::string extension = common::Format("АЛ%02i"_cp, AlTbl::kFirstNumber + k);
    for (const C& c : al.Columns) {
      // A column outside the record is not sent, so it cannot be cut: a direct call left in the
      // table gives no note for a version without HasDirectCall.
      if (!c.InRecordOf(env.Taken())) continue;
      if (c.Record.Form == C::RecordForm::PackedDigits)
        NoteCut(notes, extension + ", "_cp + Trimmed(c.Grid.Header), c.Field.GetText(e), c.Record.Place);
      // One phonebook column stands for a whole book, so its packed texts are visited one by one,
      // each with the digit count of its own book column.
      if (c.Record.Form == C::RecordForm::Book)
        EachPackedText(
            al.BookColumns, std::span<const std::string>((e.*c.Field.Book).Entry), EveryColumn(),
            [&](int entry, const BookColumn& b, const std::string& text) {
              NoteCut(notes,
                      common::Format("%s, записная книжка, код %s"_cp, extension.c_str(), PhonebookCode(entry).c_str()),
                      text, b.Record.Digits);
            });
    }
  }
}

void CutInExternalNumbers(const VnTbl& vn, Version version, std::vector<CutNumber>& notes) {
  for (int g = 0; g < VnTbl::kGroups; ++g) {
    // The alarm group has a title of its own; the other groups share the common book's title and
    // are told apart by the code that ScreenCode gives.
    const std::string book = TitleWords(g == VnTbl::kAlarmGroup ? kAlarmTitle : kCommonBookTitle);
    EachPackedText(vn.Columns, std::span<const ExternalNumber>(vn.Group[g].Entry), CarriedIn(version),
                   [&](int entry, const ExternalColumn& c, const std::string& text) {
                     NoteCut(notes, common::Format("%s, код %s"_cp, book.c_str(), VnTbl::ScreenCode(g, entry).c_str()),
                             text, c.Record.Digits);
                   });
  }
}

}  // namespace

std::optional<CutNumber> CutOf(const std::string& where, const std::string& text, int digits) {
  // Blanks after the packed part are padding and no loss; anything else there means a cut. If
  // packing stops at the blank in "12 34   ", packed is 2, the search finds the 3, and the note
  // holds "12 34" as the number and "12" as what arrives. For "12      " nothing is found and
  // there is no note.
  const std::size_t packed = link::PackedLength(text, digits);
  if (text.find_first_not_of(' ', packed) == std::string::npos) return std::nullopt;
  return CutNumber{where, text.substr(0, text.find_last_not_of(' ') + 1), text.substr(0, packed)};
}

std::string CutNumberNote(const CutNumber& cut) {
  return common::Format("%s: номер \"%s\" станция получит как \"%s\" (буква или пробел обрывают номер)"_cp,
                        cut.Where.c_str(), cut.Number.c_str(), cut.Got.c_str());
}

// The notes come in the order of the walks, and the list is empty when every number goes out
// whole.
std::vector<CutNumber> CutNumbers(const Tables& t, const StationEnv& env) {
  std::vector<CutNumber> notes;
  CutInTrunkLines(t.sl, env.Taken(), notes);
  CutInExtensions(t.al, env, notes);
  CutInExternalNumbers(t.vn, env.Taken(), notes);
  return notes;
}

}  // namespace kvt::stnprog

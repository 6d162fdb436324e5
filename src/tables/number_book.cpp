#include "tables/number_book.h"

#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

constexpr int kCodeChars = 3;

const BookColumn kColumns[] = {
    {.File = {.Form = ExternalFileForm::Code, .Column = 0, .Width = kCodeChars},
     .Grid = {.BookHeader = ";  Код  "_cp, .Width = kCodeChars, .Code = true}},
    {.Field = {.Get = [](const std::string& e) { return e; },
               .Set = [](std::string& e, const std::string& t) { e = t; }},
     .Record = {.Form = ExternalRecordForm::PackedDigits, .Digits = NumberBook::kDigits},
     .File = {.Form = ExternalFileForm::Text, .Column = kCodeChars + 1, .Width = NumberBook::kDigits},
     .Grid = {.BookHeader = ";    Номер телефона   "_cp,
              .Width = NumberBook::kDigits,
              .Template = "%%%%%%%%%%%%%%%%",
              .Editable = true},
     .Label = ""},
};

}  // namespace

std::span<const BookColumn> BookColumns() { return kColumns; }

NumberBook::NumberBook() {
  for (std::string& e : Entry) e.assign(kDigits, ' ');
}

bool NumberBook::Empty() const { return EntriesBlank(BookColumns(), std::span<const std::string>(Entry)); }

int NumberBook::Unpack(const uint8_t* answer, int length, int at) {
  return UnpackEntries(BookColumns(), answer, length, at, std::span<std::string>(Entry), EveryColumn());
}

void NumberBook::Pack(Bytes& data) const {
  PackEntries(BookColumns(), std::span<const std::string>(Entry), EveryColumn(), data);
}

void NumberBook::PutFile(std::string& out, int tt, int ppp, int base) const {
  PutEntries(out, tt, ppp, base, BookColumns(), std::span<const std::string>(Entry), EveryColumn());
}

int NumberBook::GetFile(LineReader& in, int base) {
  return GetEntries(in, base, BookColumns(), std::span<std::string>(Entry), EveryColumn());
}

}  // namespace kvt::stnprog

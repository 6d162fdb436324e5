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

std::span<const BookColumn> PhonebookColumns() { return kColumns; }

NumberBook::NumberBook() {
  for (std::string& e : Entry) e.assign(kDigits, ' ');
}

bool NumberBook::Empty(std::span<const BookColumn> columns) const {
  return EntriesBlank(columns, std::span<const std::string>(Entry));
}

int NumberBook::Unpack(std::span<const BookColumn> columns, const uint8_t* answer, int length, int at) {
  return UnpackEntries(columns, answer, length, at, std::span<std::string>(Entry), EveryColumn());
}

void NumberBook::Pack(std::span<const BookColumn> columns, Bytes& data) const {
  PackEntries(columns, std::span<const std::string>(Entry), EveryColumn(), data);
}

void NumberBook::PutFile(std::span<const BookColumn> columns, std::string& out, int tt, int ppp, int base) const {
  PutEntries(out, tt, ppp, base, columns, std::span<const std::string>(Entry), EveryColumn());
}

int NumberBook::GetFile(std::span<const BookColumn> columns, LineReader& in, int base) {
  return GetEntries(in, base, columns, std::span<std::string>(Entry), EveryColumn());
}

}  // namespace kvt::stnprog

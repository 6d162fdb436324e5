#include "tables/number_book.h"

#include "common/format.h"
#include "link/packed_digits.h"

namespace kvt::stnprog {

namespace {

constexpr int kMinLine = 3;
constexpr std::size_t kTextColumn = 4;

}  // namespace

NumberBook::NumberBook() {
  for (std::string& e : Entry) e.assign(kDigits, ' ');
}

bool NumberBook::Empty() const {
  for (const std::string& e : Entry)
    if (e.find_first_not_of(' ') != std::string::npos) return false;
  return true;
}

int NumberBook::Unpack(const uint8_t* answer, int length, int at) {
  for (std::string& e : Entry) at += link::UnpackDigitsInto(answer + at, length - at, e, kDigits);
  return at;
}

void NumberBook::Pack(Bytes& data) const {
  for (const std::string& e : Entry) {
    const Bytes p = link::PackDigits(e, kDigits);
    data.insert(data.end(), p.begin(), p.end());
  }
}

void NumberBook::PutFile(std::string& out, int tt, int ppp, int base) const {
  if (Empty()) return;
  PutSection(out, tt, ppp);
  for (int i = 0; i < kEntries; ++i)
    if (Entry[i].find_first_not_of(' ') != std::string::npos)
      PutLine(out, common::Format("%03i %s", base + i, Entry[i].c_str()));
}

int NumberBook::GetFile(LineReader& in, int base) {
  for (;;) {
    const int n = in.ReadLine(kMinLine);
    if (n < 0) return n;
    if (n <= static_cast<int>(kTextColumn)) continue;
    const int index = NumberAt(in.Line(), 0) - base;
    const std::string text = in.Line().substr(kTextColumn);
    if (index < 0 || index >= kEntries || text.size() > static_cast<std::size_t>(kDigits)) return kMalformed;
    Entry[index] = text;
    Entry[index].resize(kDigits, ' ');
  }
}

}  // namespace kvt::stnprog

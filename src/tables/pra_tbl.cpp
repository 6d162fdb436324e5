#include "tables/pra_tbl.h"

#include "common/format.h"
#include "common/user_notes.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

constexpr int kFirstNumber = 20;
constexpr int kLastNumber = 51;
constexpr int kMinLine = 5;

bool NamesExtension(int index) { return index >= 1 && index <= PraTbl::kRows; }

// The forwarding bytes that name no extension, told before the record is
// taken: the table has the extension keep its calls instead.
void TellUnkept(const uint8_t* answer, int length) {
  for (int k = 0; k < length && k < PraTbl::kRows; ++k)
    if (!NamesExtension(answer[k]))
      common::TellUser(common::Format("АЛ%02i: переадресация %i в станции не называет АЛ; в таблицах АЛ%02i"_cp,
                                      kFirstNumber + k, answer[k], kFirstNumber + k));
}

}  // namespace

PraTbl::PraTbl() {
  for (int k = 0; k < kRows; ++k) Number[k] = Target[k] = static_cast<int16_t>(kFirstNumber + k);
}

void PraTbl::Decode(const uint8_t* answer, int length) {
  for (int k = 0; k < length && k < kRows; ++k) {
    const int index = answer[k];
    Target[k] = static_cast<int16_t>(NamesExtension(index) ? index + kFirstNumber - 1 : kFirstNumber + k);
  }
}

Bytes PraTbl::Encode(int extensions) const {
  Bytes data;
  for (int k = 0; k < extensions && k < kRows; ++k) data.push_back(static_cast<uint8_t>(Target[k] - 19));
  return data;
}

bool PraTbl::GetStation(link::StationLink& link, const StationEnv&, Progress& progress) {
  return ReadRecords(link, progress, 1, kRequest, nullptr, [this](int, const uint8_t* answer, int n) {
    TellUnkept(answer, n);
    Decode(answer, n);
  });
}

bool PraTbl::PutStation(link::StationLink& link, const StationEnv& env, Progress& progress) {
  return WriteRecords(link, progress, 1, kRequest, nullptr, [&](int) { return Encode(env.Extensions); });
}

int PraTbl::LoopAt(int extensions) const {
  for (int k = 0; k < extensions && k < kRows; ++k) {
    int previous = kFirstNumber + k, current = Target[k], steps = 0;
    while (steps < extensions && current != previous) {
      if (current < kFirstNumber || current >= kFirstNumber + kRows) break;  // ends as if kept
      previous = current;
      current = Target[current - kFirstNumber];
      ++steps;
    }
    if (steps >= extensions) return kFirstNumber + k;
  }
  return 0;
}

void PraTbl::PutFile(std::string& out, const StationEnv& env) const {
  PutSection(out, 2, 0);
  for (int k = 0; k < env.Extensions && k < kRows; ++k) PutLine(out, common::Format("%02i %02i", Number[k], Target[k]));
}

int PraTbl::GetFile(LineReader& in, const StationEnv&, int ppp) {
  if (ppp != 0) return kMalformed;
  int n = 0;
  for (int i = 0; i < kRows; ++i) {
    n = in.ReadLine(kMinLine);
    if (n < 0) return n;
    const int number = NumberAt(in.Line(), 0), target = NumberAt(in.Line(), 3);
    if (number < kFirstNumber || number > kLastNumber || target < kFirstNumber || target > kLastNumber)
      return kMalformed;
    Target[number - kFirstNumber] = static_cast<int16_t>(target);
  }
  return n;
}

}  // namespace kvt::stnprog

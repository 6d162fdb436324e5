#include "tables/vr_tbl.h"

#include "common/format.h"
#include "common/user_notes.h"
#include "tables/record_io.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

struct BuiltIn {
  const char* name;
  const char* unitText;
  int16_t unit;
  int16_t fallback;
  const char* description;
};

const BuiltIn kBuiltIn[VrTbl::kRows] = {
    {"T12", "10 сек"_cp, 40, 2, " Время между цифрами при наборе"_cp},
    {"T13", " 1 сек"_cp, 4, 5, " Продолж.'Системного вызова' (напомин.)"_cp},
    {"T14", "10 сек"_cp, 40, 2, " Время состояния 'Занято'"_cp},
    {"T15", "10 сек"_cp, 40, 6, " Время набора первых 2 цифр по СЛ"_cp},
    {"T16", " 1 сек"_cp, 4, 5, " Время между цифрами набора по СЛ"_cp},
    {"T17", "10 сек"_cp, 40, 2, " Время состояния 'КПВ'"_cp},
    {"T18", "0.25 с"_cp, 1, 4, " Время размыкания СЛ при отбое"_cp},
    {"T19", "0.25 с"_cp, 1, 8, " Время перед автонабором по СЛ"_cp},
    {"T10", " 5 сек"_cp, 20, 4, " Продолж. вызова (заказ,будильник)"_cp},
    {"T21", "10 сек"_cp, 40, 3, " Ожидание освобождения при посылке"_cp},
    {"T22", "10 сек"_cp, 40, 3, " Ожидание освобождения при возврате"_cp},
    {"T23", "10 сек"_cp, 40, 3, " Ожидание ответа при посылке"_cp},
    {"T24", " 5 сек"_cp, 20, 2, " Интервал переключения строк"_cp},
    {"T25", "12 сек"_cp, 48, 5, " MIN время регистрации соединения"_cp},
    {"T27", " 5 мин"_cp, 1200, 10, " Время автоотключения СЛ"_cp},
    {"T28", " 5 сек"_cp, 20, 1, " Интервал автодозвона"_cp},
    {"T29", " 5 мин"_cp, 1200, 4, " Время работы автодозвона"_cp},
    {"T20", "10 сек"_cp, 40, 4, " Время ожидания 'КПВ' при автодозвоне"_cp},
    {"T31", " 2 сек"_cp, 8, 2, " Время удержания замка"_cp},
    {"T32", " 1 мин"_cp, 240, 1, " Время автоотключения ГГС"_cp},
    {"T33", "0.25 с"_cp, 1, 4, " Время между занятием СЛ и преднабором"_cp},
};

// The most steps a slot can give: a 16-bit duration over the shortest step
// of a quarter second, in eighths of a second.
constexpr int kMaxValue = 0xFFFF / 2;
constexpr int kMinLine = 15;
constexpr int kValueColumn = 13;

uint16_t SlotWord(const uint8_t* answer, int length, int slot, bool& inside) {
  inside = 2 * slot + 1 < length;
  return static_cast<uint16_t>(answer[2 * slot] | (answer[2 * slot + 1] << 8));
}

// The two slots of the values' record that no timer uses.
bool UnusedSlot(int slot) { return slot == 0 || slot == link::protocol::kTimerUnusedSlot; }

// What of the values' record the table's whole steps cannot hold, told
// before the record is taken: a value in a slot no timer uses, one of a
// timer without a step length, a part of a step.
void TellUnkept(const VrTbl& t, const uint8_t* answer, int length) {
  bool inside = false;
  for (int slot = 0; slot < VrTbl::kSlots; ++slot) {
    const uint16_t w = SlotWord(answer, length, slot, inside);
    if (inside && w != 0 && UnusedSlot(slot))
      common::TellUser(
          common::Format("таймеры: слот %i в станции не используется; значение %i не сохраняется"_cp, slot, int{w}));
  }
  for (int r = 0; r < VrTbl::kRows; ++r) {
    const uint16_t w = SlotWord(answer, length, VrTbl::SlotOf(r), inside);
    if (!inside || w == 0) continue;
    if (t.Row[r].Unit == 0)
      common::TellUser(common::Format("таймер %s: значение %i в станции при шаге 0 в таблицах не сохраняется"_cp,
                                      VrTbl::Name(r), int{w}));
    else if (w % (2 * t.Row[r].Unit) != 0)
      common::TellUser(common::Format("таймер %s: значение %i в станции не кратно шагу (%i); в таблицах %i шагов"_cp,
                                      VrTbl::Name(r), int{w}, 2 * t.Row[r].Unit, w / (2 * t.Row[r].Unit)));
  }
}

}  // namespace

VrTbl::VrTbl() {
  for (int r = 0; r < kRows; ++r) {
    Row[r].Unit = kBuiltIn[r].unit;
    Row[r].Default = kBuiltIn[r].fallback;
    Row[r].Value = kBuiltIn[r].fallback;
  }
}

const char* VrTbl::Name(int row) { return kBuiltIn[row].name; }
const char* VrTbl::UnitText(int row) { return kBuiltIn[row].unitText; }
const char* VrTbl::Description(int row) { return kBuiltIn[row].description; }

void VrTbl::DecodeUnits(const uint8_t* answer, int length) {
  for (int r = 0; r < kRows; ++r) {
    bool inside = false;
    const uint16_t w = SlotWord(answer, length, SlotOf(r), inside);
    if (!inside) break;
    Row[r].Unit = static_cast<int16_t>(w & 0x0FFF);
    Row[r].Default = static_cast<int16_t>(w >> 12);
  }
}

void VrTbl::DecodeValues(const uint8_t* answer, int length) {
  for (int r = 0; r < kRows; ++r) {
    bool inside = false;
    const uint16_t w = SlotWord(answer, length, SlotOf(r), inside);
    if (!inside) break;
    if (Row[r].Unit != 0) Row[r].Value = static_cast<int16_t>(w / (2 * Row[r].Unit));
  }
}

Bytes VrTbl::EncodeValues() const {
  Bytes data(kRecordBytes, 0);
  for (int r = 0; r < kRows; ++r) {
    const auto w = static_cast<uint16_t>(Row[r].Value * Row[r].Unit * 2);
    data[2 * SlotOf(r)] = static_cast<uint8_t>(w & 0xFF);
    data[2 * SlotOf(r) + 1] = static_cast<uint8_t>(w >> 8);
  }
  return data;
}

bool VrTbl::FitsSlot(int row) const {
  return Row[row].Value >= 0 && long{Row[row].Value} * Row[row].Unit * 2 <= 0xFFFF;
}

int VrTbl::RowBeyondSlot() const {
  for (int r = 0; r < kRows; ++r)
    if (!FitsSlot(r)) return r;
  return -1;
}

std::string VrTbl::BeyondSlotReason(int row) const {
  const int u = Row[row].Unit;
  const std::string step = u % 4 == 0 ? common::Format("%i", u / 4) : common::Format("%i.%02i", u / 4, u % 4 * 25);
  return common::Format("таймер %s: %i шагов по %s с не помещаются в станции"_cp, Name(row), int{Row[row].Value},
                        step.c_str());
}

bool VrTbl::GetStation(link::StationLink& link, const StationEnv&, Progress& progress) {
  int n = ReadRecord(link, kUnitsRequest);
  if (n >= 0) {
    DecodeUnits(link.Buffer(), n);
    n = ReadRecord(link, kValuesRequest);
    if (n >= 0) TellUnkept(*this, link.Buffer(), n);
    if (n >= 0) DecodeValues(link.Buffer(), n);
  }
  progress.EndMark(n < 0);
  return n >= 0;
}

bool VrTbl::PutStation(link::StationLink& link, const StationEnv&, Progress& progress) {
  const int n = ReadRecord(link, kUnitsRequest);
  if (n >= 0)
    DecodeUnits(link.Buffer(), n);
  else
    TellRequestFailed(progress, kUnitsRequest, link.LastFailure());
  const int beyond = n >= 0 ? RowBeyondSlot() : -1;
  if (beyond >= 0)
    TellRequestFailed(progress, kValuesRequest | link::protocol::kWriteFlag,
                      BeyondSlotReason(beyond) + "; станция не программируется"_cp);
  const bool ok =
      n >= 0 && beyond < 0 && WriteRecord(link, progress, kValuesRequest, EncodeValues()) == WriteResult::Taken;
  progress.EndMark(!ok);
  return ok;
}

void VrTbl::PutFile(std::string& out, const StationEnv&) const {
  PutSection(out, 1, 0);
  for (int r = 0; r < kRows; ++r) {
    const int u = Row[r].Unit;
    PutLine(out, common::Format("%s %02i:%02i:%02i %02i - %s", Name(r), u / 240, (u / 4) % 60, (u % 4) * 25,
                                Row[r].Value, Description(r)));
  }
}

int VrTbl::GetFile(LineReader& in, const StationEnv&, int ppp) {
  if (ppp != 0) return kMalformed;
  int n = 0;
  for (int r = 0; r < kRows; ++r) {
    n = in.ReadLine(kMinLine);
    if (n < 0) return n;
    if (!HasLabel(in.Line(), Name(r))) in.Damaged(common::Format("на месте таймера %s другая строка"_cp, Name(r)));
    const int v = NumberAt(in.Line(), kValueColumn);
    if (v < 0 || v > kMaxValue) return kMalformed;
    Row[r].Value = static_cast<int16_t>(v);
  }
  return n;
}

}  // namespace kvt::stnprog

/*
 * Converts the timers between rows of whole steps, the exchange's 16-bit slots and the lines of
 * the parameter file, with the column list choosing what each conversion touches. The exchange
 * keeps a duration in eighths of a second while a row keeps steps, so Row[r].Unit is the shared
 * state that both directions depend on. The units' record must therefore be decoded before values
 * are decoded, checked or encoded, and both GetStation and PutStation read it first. File reading
 * takes only the steps and leaves units and defaults as they were.
 */
#include "tables/vr_tbl.h"

#include <algorithm>
#include <vector>

#include "common/format.h"
#include "common/user_notes.h"
#include "tables/file_columns.h"
#include "tables/record_io.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

struct BuiltIn {
  const char* name;
  const char* unitText;
  // In quarter seconds: 40 is 10 seconds, 1200 is 5 minutes.
  int16_t unit;
  // In steps, not in time; it fills both Default and Value of a new row.
  int16_t fallback;
  const char* description;
};

// The index here is the row number used throughout: it picks the slot through SlotOf and the line
// within the file section. Reordering rows would change which line of a saved file belongs to
// which timer.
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

// Slots are two bytes, low byte first. Slot 3 is bytes 6 and 7, so inside is true from a length of
// 8 on; the word means nothing when inside is false.
uint16_t SlotWord(const uint8_t* answer, int length, int slot, bool& inside) {
  inside = 2 * slot + 1 < length;
  return static_cast<uint16_t>(answer[2 * slot] | (answer[2 * slot + 1] << 8));
}

int Part(const TimerColumn& c, uint16_t word) { return (word >> c.Record.Shift) & c.Mask(); }

// The two slots of the values' record that no timer uses.
bool UnusedSlot(int slot) { return slot == 0 || slot == link::protocol::kTimerUnusedSlot; }

// What of the values' record the table's whole steps cannot hold, told
// before the record is taken: a value in a slot no timer uses, one of a
// timer without a step length, a part of a step.
void TellUnkept(const VrTbl& t, const uint8_t* answer, int length, Version version) {
  bool inside = false;
  for (int slot = 0; slot < VrTbl::kSlots; ++slot) {
    const uint16_t w = SlotWord(answer, length, slot, inside);
    if (inside && w != 0 && UnusedSlot(slot))
      common::TellUser(
          common::Format("таймеры: слот %i в станции не используется; значение %i не сохраняется"_cp, slot, int{w}));
  }
  // The rows must already hold the exchange's own units, since the remainder is judged against
  // them.
  for (int r = 0; r < VrTbl::kRows; ++r) {
    const uint16_t word = SlotWord(answer, length, VrTbl::SlotOf(r), inside);
    for (const TimerColumn& c : t.Columns) {
      if (c.Record.Form != TimerRecordForm::Steps || c.Record.Request != VrTbl::kValuesRequest || !c.CarriedBy(version))
        continue;
      const int w = Part(c, word), u = t.Row[r].Unit;
      if (!inside || w == 0) continue;
      if (u == 0)
        common::TellUser(common::Format("таймер %s: значение %i в станции при шаге 0 в таблицах не сохраняется"_cp,
                                        VrTbl::Name(r), w));
      else if (w % (2 * u) != 0)
        common::TellUser(common::Format("таймер %s: значение %i в станции не кратно шагу (%i); в таблицах %i шагов"_cp,
                                        VrTbl::Name(r), w, 2 * u, w / (2 * u)));
    }
  }
}

// The column's bits of a slot into the row; steps need a step length.
void DecodeColumn(const TimerColumn& c, uint16_t word, Timer& row) {
  const int part = Part(c, word);
  switch (c.Record.Form) {
    case TimerRecordForm::Bits: c.Field.SetValue(row, static_cast<int16_t>(part)); break;
    case TimerRecordForm::Steps:
      // The division drops a part of a step. With a unit of 0 the row keeps its earlier steps,
      // which also avoids dividing by zero.
      if (row.Unit != 0) c.Field.SetValue(row, static_cast<int16_t>(part / (2 * row.Unit)));
      break;
    case TimerRecordForm::None: break;
  }
}

uint16_t EncodeColumn(const TimerColumn& c, const Timer& row) {
  const int value = c.Field.GetValue(row);
  // 6 steps of unit 40 become 6 * 40 * 2 = 480 eighths of a second. The mask below would silently
  // cut a larger product, so PutStation calls RowBeyondSlot first.
  const int part = c.Record.Form == TimerRecordForm::Steps ? value * row.Unit * 2 : value;
  return static_cast<uint16_t>((part & c.Mask()) << c.Record.Shift);
}

bool ReadInFile(const TimerColumn& c) {
  return c.File.Form == TimerFileForm::Name || c.File.Form == TimerFileForm::Number;
}

// The characters a line needs for the columns a reader takes.
int MinLine(const std::vector<const TimerColumn*>& columns) {
  // The number column ends furthest right, at 13 + 2, so a line needs 15 characters; the
  // description after it may be missing.
  int n = 0;
  for (const TimerColumn* c : columns)
    if (ReadInFile(*c)) n = std::max(n, c->File.Column + c->File.Width);
  return n;
}

std::string FileText(const TimerColumn& c, int r, const Timer& row) {
  switch (c.File.Form) {
    case TimerFileForm::Name:
    case TimerFileForm::Text: return c.Field.RowText(r);
    case TimerFileForm::StepLength: {
      const int u = c.Field.GetValue(row);
      // Unit 1200 gives 05:00:00 and unit 1 gives 00:00:25, the last pair being hundredths.
      return common::Format("%02i:%02i:%02i", u / 240, (u / 4) % 60, (u % 4) * 25);
    }
    case TimerFileForm::Number: return common::Format("%0*i", c.File.Width, int{c.Field.GetValue(row)});
    case TimerFileForm::None: break;
  }
  return "";
}

// One column of row r from its file line; false when the line is malformed.
bool ReadColumn(const TimerColumn& c, LineReader& in, int r, Timer& row) {
  const std::string& line = in.Line();
  // Held to the line's length because substr throws when its start lies past the end.
  const std::size_t at = std::min(static_cast<std::size_t>(c.File.Column), line.size());
  if (c.File.Form == TimerFileForm::Name) {
    // A wrong name is only noted as damage. Lines are matched to rows by position, so the number
    // on this line still goes into row r.
    if (!HasLabel(line.substr(at), c.Field.RowText(r)))
      in.Damaged(common::Format("на месте таймера %s другая строка"_cp, c.Field.RowText(r)));
    return true;
  }
  // Step lengths and descriptions are accepted unread; the row's unit does not change from the
  // file.
  if (c.File.Form != TimerFileForm::Number) return true;
  const int v = NumberAt(line, at);
  // Largest allows for the shortest step, so a number accepted here may still be too long for this
  // row's unit. BeyondSlot makes that check with the real unit.
  if (v < 0 || v > c.Largest()) return false;
  c.Field.SetValue(row, static_cast<int16_t>(v));
  return true;
}

}  // namespace

// Gives every row a usable unit and value before anything is read from the exchange or a file.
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

void VrTbl::DecodeUnits(const uint8_t* answer, int length, Version version) {
  Decode(kUnitsRequest, answer, length, version);
}

void VrTbl::DecodeValues(const uint8_t* answer, int length, Version version) {
  Decode(kValuesRequest, answer, length, version);
}

// Takes from each slot only the columns that belong to this request, so decoding units leaves the
// steps alone and the other way round.
void VrTbl::Decode(uint8_t request, const uint8_t* answer, int length, Version version) {
  for (int r = 0; r < kRows; ++r) {
    bool inside = false;
    const uint16_t w = SlotWord(answer, length, SlotOf(r), inside);
    // A short answer ends the loop at the first row whose slot it lacks; that row and those after
    // it keep what they had.
    if (!inside) break;
    for (const TimerColumn& c : Columns)
      if (c.Record.Request == request && c.CarriedBy(version)) DecodeColumn(c, w, Row[r]);
  }
}

Bytes VrTbl::EncodeValues(Version version) const {
  // Zeroed first, so slots that belong to no row are sent as 0.
  Bytes data(kRecordBytes, 0);
  for (int r = 0; r < kRows; ++r) {
    uint16_t w = 0;
    for (const TimerColumn& c : Columns)
      if (c.Record.Request == kValuesRequest && c.CarriedBy(version)) w |= EncodeColumn(c, Row[r]);
    data[2 * SlotOf(r)] = static_cast<uint8_t>(w & 0xFF);
    data[2 * SlotOf(r) + 1] = static_cast<uint8_t>(w >> 8);
  }
  return data;
}

// Returns the first duration column whose steps are negative or whose full, unmasked product
// exceeds the slot's bits, or null when the row fits. For 10 steps of unit 1200 the number
// compared with the mask is 24000.
const TimerColumn* VrTbl::BeyondSlot(int row) const {
  for (const TimerColumn& c : Columns) {
    if (c.Record.Form != TimerRecordForm::Steps) continue;
    const int value = c.Field.GetValue(Row[row]);
    if (value < 0 || long{value} * Row[row].Unit * 2 > c.Mask()) return &c;
  }
  return nullptr;
}

bool VrTbl::FitsSlot(int row) const { return BeyondSlot(row) == nullptr; }

// The first row that does not fit, or -1 when all do.
int VrTbl::RowBeyondSlot() const {
  for (int r = 0; r < kRows; ++r)
    if (!FitsSlot(r)) return r;
  return -1;
}

std::string VrTbl::BeyondSlotReason(int row) const {
  const TimerColumn* c = BeyondSlot(row);
  const int u = Row[row].Unit;
  // Quarter seconds as seconds: unit 40 reads "10", unit 6 reads "1.50".
  const std::string step = u % 4 == 0 ? common::Format("%i", u / 4) : common::Format("%i.%02i", u / 4, u % 4 * 25);
  return common::Format("таймер %s: %i шагов по %s с не помещаются в станции"_cp, Name(row),
                        c ? int{c->Field.GetValue(Row[row])} : 0, step.c_str());
}

// Units are taken before the values are requested, because both the warnings and the decoding
// divide by them. If the second read fails, the rows already carry the exchange's units and
// defaults beside their earlier steps.
bool VrTbl::GetStation(link::StationLink& link, const StationEnv& env, Progress& progress) {
  int n = ReadRecord(link, kUnitsRequest);
  if (n >= 0) {
    DecodeUnits(link.Buffer(), n, env.Taken());
    n = ReadRecord(link, kValuesRequest);
    // Must come before DecodeValues, while the raw answer can still be told apart from what the
    // rows will keep.
    if (n >= 0) TellUnkept(*this, link.Buffer(), n, env.Taken());
    if (n >= 0) DecodeValues(link.Buffer(), n, env.Taken());
  }
  progress.EndMark(n < 0);
  return n >= 0;
}

// Rereads the units so that steps are turned into durations by the step lengths of the exchange
// being written; this replaces Unit and Default in the rows. Only the values' record is written.
bool VrTbl::PutStation(link::StationLink& link, const StationEnv& env, Progress& progress) {
  const int n = ReadRecord(link, kUnitsRequest);
  if (n >= 0)
    DecodeUnits(link.Buffer(), n, env.Taken());
  else
    TellRequestFailed(progress, kUnitsRequest, link.LastFailure());
  // Whether a row fits depends on the units just read. One row that does not fit stops the whole
  // write, as all timers share one record.
  const int beyond = n >= 0 ? RowBeyondSlot() : -1;
  if (beyond >= 0)
    TellRequestFailed(progress, kValuesRequest | link::protocol::kWriteFlag,
                      BeyondSlotReason(beyond) + "; станция не программируется"_cp);
  const bool ok = n >= 0 && beyond < 0 &&
                  WriteRecord(link, progress, kValuesRequest, EncodeValues(env.Taken())) == WriteResult::Taken;
  progress.EndMark(!ok);
  return ok;
}

void VrTbl::PutFile(std::string& out, const StationEnv& env) const {
  // The first line after this header reads "T12 00:10:00 02 - " and then the description, if the
  // row still has its built-in steps.
  PutSection(out, 1, 0);
  const std::vector<const TimerColumn*> columns = FileColumns(Columns, env.Taken(), TimerFileForm::None);
  for (int r = 0; r < kRows; ++r) {
    std::string text;
    for (const TimerColumn* c : columns) text += c->File.Lead + FileText(*c, r, Row[r]);
    PutLine(out, text);
  }
}

// Expects one line for each row in table order and returns the last ReadLine result. On a failure
// partway, rows already read keep their new steps.
int VrTbl::GetFile(LineReader& in, const StationEnv& env, int ppp) {
  if (ppp != 0) return kMalformed;
  const std::vector<const TimerColumn*> columns = FileColumns(Columns, env.Taken(), TimerFileForm::None);
  int n = 0;
  for (int r = 0; r < kRows; ++r) {
    n = in.ReadLine(MinLine(columns));
    if (n < 0) return n;
    for (const TimerColumn* c : columns)
      if (!ReadColumn(*c, in, r, Row[r])) return kMalformed;
  }
  return n;
}

}  // namespace kvt::stnprog

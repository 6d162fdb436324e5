// VrTbl (instance vr): the exchange's 21 programmable timers. Each timer's
// duration is a number of steps (Value, 1-10 on screen) times a step length
// fixed for the timer (Unit, in quarter seconds).
//
// Rows 0..20 are the timers, one Timer each, with their names, unit texts
// and descriptions; what a row holds and where the records, the parameter
// file (section 01, one line per row) and the editor keep each of its fields
// is the column list (vr_columns.h). An accepted edit stores into Value;
// nothing else changes the table but the transfers and the parameter file.
//
// The exchange keeps the timers in 23 16-bit slots (slots 0 and 15 unused):
// row r is slot r + 1 for rows 0-13 and slot r + 2 for rows 14-20. Request 8
// answers step lengths and defaults, request 9 the durations, written with
// 137.
#pragma once

#include <cstdint>
#include <string>

#include "link/station_link.h"
#include "tables/param_lines.h"
#include "tables/progress.h"
#include "tables/record_io.h"
#include "tables/station_env.h"
#include "tables/vr_columns.h"

namespace kvt::stnprog {

class VrTbl {
 public:
  static constexpr int kRows = link::protocol::kTimerRows;
  static constexpr int kSlots = link::protocol::kTimerSlots;
  static constexpr int kRecordBytes = 2 * kSlots;
  static constexpr uint8_t kUnitsRequest = link::protocol::kTimerSteps;
  static constexpr uint8_t kValuesRequest = link::protocol::kTimerValues;

  VrTbl();

  static const char* Name(int row);
  static const char* UnitText(int row);
  static const char* Description(int row);
  static int SlotOf(int row) { return row < 14 ? row + 1 : row + 2; }

  Timer Row[kRows];
  // The columns the table is read, written, edited and compared by.
  std::span<const TimerColumn> Columns = TimerColumns();

  // Answer to request 8 / 9 (length bytes): the rows whose slot lies wholly
  // within the answer. A row whose Unit is 0 keeps its Value.
  void DecodeUnits(const uint8_t* answer, int length, Version version);
  void DecodeValues(const uint8_t* answer, int length, Version version);
  // The 46 bytes of write 137.
  Bytes EncodeValues(Version version) const;
  // Whether the row's steps times its step length fit its 16-bit slot (not
  // so for a value taken from a file of an exchange with shorter steps).
  bool FitsSlot(int row) const;
  // The first row that does not fit, or -1.
  int RowBeyondSlot() const;
  // Why the row does not fit (CP866): "таймер T27: 28 шагов по 300 с не
  // помещаются в станции".
  std::string BeyondSlotReason(int row) const;
  // The column of steps that does not fit the row's slot, or nullptr.
  const TimerColumn* BeyondSlot(int row) const;

  // Reads 8 then 9; false when either fails (the progress shows the end mark).
  bool GetStation(link::StationLink& link, const StationEnv& env, Progress& progress);
  // Refreshes Unit and Default with request 8, then writes; false when
  // either fails (nothing is sent when 8 fails, nor when a value does not
  // fit its slot in the exchange's steps: the hook of record_io hears why,
  // and RowBeyondSlot then names the row).
  bool PutStation(link::StationLink& link, const StationEnv& env, Progress& progress);

  // Section 01 (any number of steps a slot can give, 0 included); GetFile
  // takes up to 21 lines (a ReadResult, or the length of the last line after
  // 21); a part number other than 0 is malformed.
  void PutFile(std::string& out, const StationEnv& env) const;
  int GetFile(LineReader& in, const StationEnv& env, int ppp);

 private:
  // The columns of a request's record from its answer.
  void Decode(uint8_t request, const uint8_t* answer, int length, Version version);
};

}  // namespace kvt::stnprog

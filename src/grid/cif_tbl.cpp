/*
 * Keeps tables of fixed-width texts and of 16-bit values, in storage of their own or in arrays the
 * caller lends. The constructors choose the storage and fill it, through the fill routine if one
 * is given. After that the indexed methods go through IndexOk and Checked, which either refuse a
 * bad index or end the program. That choice is kept in the shared program error state, so it holds
 * for both kinds of table at once.
 */
#include "grid/cif_tbl.h"

#include <cstring>

#include "appshell/program_shell.h"
#include "common/err_report.h"

namespace kvt::grid {

namespace {

// A bad index: under Assert the program ends here through its exit routine
// (the screen given back by its clean-up); otherwise false.
bool Checked(bool ok) {
  common::ErrReport& err = appshell::ProgramErr();
  if (ok || !err.EndOnFault) return ok;
  // No return follows, so this call must not come back.
  err.ExitOnFault(3, "Assertion failed: (ind >= 0 && ind < KolRows), file ..\\H\\CIF_TBL, line 32");
}

}  // namespace

void SetCifIndexCheck(CifIndexCheck mode) { appshell::ProgramErr().EndOnFault = mode == CifIndexCheck::Assert; }
CifIndexCheck GetCifIndexCheck() {
  return appshell::ProgramErr().EndOnFault ? CifIndexCheck::Assert : CifIndexCheck::Refuse;
}

// A negative rows or width counts as 0. Lent rows must outlive the table, which keeps only the
// caller's pointer.
CifStrTbl::CifStrTbl(int rows, int width, char fill, const FillFn& fillFn, char** callerRows)
    : KolRows(static_cast<int16_t>(rows < 0 ? 0 : rows)),
      Width(static_cast<int16_t>(width < 0 ? 0 : width)),
      Owns(callerRows ? 0 : 1) {
  if (callerRows) {
    Rows_ = callerRows;
  } else {
    // One byte more than the width, for the terminating zero: with width 8 the stride is 9 and row
    // 2 starts at byte 18. The row pointers point into block_, so it must not be resized after
    // this.
    const std::size_t stride = static_cast<std::size_t>(Width) + 1;
    block_.assign(static_cast<std::size_t>(KolRows) * stride, '\0');
    pointers_.resize(static_cast<std::size_t>(KolRows));
    for (std::size_t i = 0; i < pointers_.size(); ++i) pointers_[i] = block_.data() + i * stride;
    Rows_ = pointers_.data();
  }
  if (fillFn) {
    fillFn(KolRows, Width, Rows_);
    return;
  }
  for (int i = 0; i < KolRows; ++i) FillRow(i, fill);
}

bool CifStrTbl::IndexOk(int ind) const { return Checked(ind >= 0 && ind < KolRows); }

int CifStrTbl::FillRow(int ind, char c) {
  if (!IndexOk(ind)) return 0;
  std::memset(Rows_[ind], c, static_cast<std::size_t>(Width));
  Rows_[ind][Width] = '\0';
  return 1;
}

int CifStrTbl::SetRow(int ind, const char* text) {
  if (!IndexOk(ind)) return 0;
  // strncpy fills a shorter text up to Width with zeros and writes nothing at Rows_[ind][Width],
  // so a text of full width relies on the terminator already there. A null text empties the row.
  std::strncpy(Rows_[ind], text ? text : "", static_cast<std::size_t>(Width));
  return 1;
}

int CifStrTbl::GetRow(int ind, char* dest) const {
  if (!IndexOk(ind)) return 0;
  std::strncpy(dest, Rows_[ind], static_cast<std::size_t>(Width));
  // A row of full width gets no zero from strncpy, so it is set here; dest needs Width + 1 bytes.
  dest[Width] = '\0';
  return 1;
}

char* CifStrTbl::Row(int ind) { return IndexOk(ind) ? Rows_[ind] : nullptr; }

CifIntTbl::CifIntTbl(int rows, int second, int16_t initial, const FillFn& fillFn, int16_t* callerValues)
    : KolRows(static_cast<int16_t>(rows < 0 ? 0 : rows)),
      Second(static_cast<int16_t>(second)),
      Owns(callerValues ? 0 : 1) {
  if (callerValues) {
    Values_ = callerValues;
  } else {
    storage_.assign(static_cast<std::size_t>(KolRows), 0);
    Values_ = storage_.data();
  }
  // The routine takes over the filling, and initial is then not used.
  if (fillFn) {
    fillFn(KolRows, Second, Values_);
    return;
  }
  for (int i = 0; i < KolRows; ++i) Values_[i] = initial;
}

bool CifIntTbl::IndexOk(int ind) const { return Checked(ind >= 0 && ind < KolRows); }

int CifIntTbl::Set(int ind, int16_t value) {
  if (!IndexOk(ind)) return 0;
  Values_[ind] = value;
  return 1;
}

// -777 can also be a stored value, so only error tells a refusal from a result.
int16_t CifIntTbl::Get(int ind, int& error) const {
  if (!IndexOk(ind)) {
    error = 1;
    return -777;
  }
  error = 0;
  return Values_[ind];
}

// The pointer leads into the table's own storage or the caller's array, so a write through it
// changes the table without a further check.
int16_t* CifIntTbl::Address(int ind) { return IndexOk(ind) ? Values_ + ind : nullptr; }

}  // namespace kvt::grid

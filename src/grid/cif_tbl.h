// Fixed-size column tables the programs keep behind the columns of a grid:
// CifStrTbl, rows of text of one width, and CifIntTbl, 16-bit values.
//
// Every access checks 0 <= index < KolRows. What a failed check does is the
// program's choice (SetCifIndexCheck): the settings editor ends with the
// run-time assertion message, the programming program refuses the access
// (set, fill and get-row do nothing and return 0, row and address give
// nullptr, the integer get gives -777 with its error flag set).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace kvt::grid {

enum class CifIndexCheck {
  Refuse,  // the access does nothing and reports the failure (the default)
  Assert,  // the program ends: the screen is given back, the assertion message
           // goes to standard error, the exit status is 3
};

// Chosen once at start-up by the program, after its error state is set
// (appshell::ProgramErr(), which keeps the choice).
void SetCifIndexCheck(CifIndexCheck mode);
CifIndexCheck GetCifIndexCheck();

class CifStrTbl {
 public:
  // Called once with (rows, width, pointer array) in place of the fill character.
  using FillFn = std::function<void(int rows, int width, char** rowTexts)>;

  // rows texts of width characters. Without callerRows the table owns its
  // storage: row i is a zero-terminated text of width characters. With
  // callerRows (rows pointers to the caller's texts of width + 1 characters)
  // it uses and fills those and frees nothing. Without a fill routine every
  // row is filled with width copies of fill.
  CifStrTbl(int rows, int width, char fill = ' ', const FillFn& fillFn = nullptr, char** callerRows = nullptr);
  CifStrTbl(const CifStrTbl&) = delete;
  CifStrTbl& operator=(const CifStrTbl&) = delete;

  // The row's width characters set to c; 1, or 0 when refused.
  int FillRow(int ind, char c);
  // Copies at most Width characters of text into the row (a shorter text ends
  // the row there); 1, or 0 when refused.
  int SetRow(int ind, const char* text);
  // Copies at most Width characters of the row to dest (Width + 1 characters
  // of room), zero-terminated; 1, or 0 when refused.
  int GetRow(int ind, char* dest) const;
  // The row's text, or nullptr when refused.
  char* Row(int ind);
  // The array of row pointers (what a text column of a grid takes as its data).
  char** Rows() { return Rows_; }

  int16_t KolRows;
  int16_t Width;
  int16_t Owns;

 private:
  bool IndexOk(int ind) const;

  char** Rows_ = nullptr;
  std::vector<char*> pointers_;
  std::vector<char> block_;
};

class CifIntTbl {
 public:
  // Called with (rows, second value, value array) in place of the initial value.
  using FillFn = std::function<void(int rows, int second, int16_t* values)>;

  // rows 16-bit values, owned unless callerValues (rows values) is given.
  CifIntTbl(int rows, int second, int16_t initial = 0, const FillFn& fillFn = nullptr, int16_t* callerValues = nullptr);
  CifIntTbl(const CifIntTbl&) = delete;
  CifIntTbl& operator=(const CifIntTbl&) = delete;

  // Stores the value; 1, or 0 when refused.
  int Set(int ind, int16_t value);
  // The value with error 0; when refused -777 with error 1.
  int16_t Get(int ind, int& error) const;
  // Where the value lives, or nullptr when refused.
  int16_t* Address(int ind);
  // The value array (what an integer column of a grid takes as its data).
  int16_t* Values() { return Values_; }

  int16_t KolRows;
  int16_t Second;
  int16_t Owns;

 private:
  bool IndexOk(int ind) const;

  int16_t* Values_ = nullptr;
  std::vector<int16_t> storage_;
};

}  // namespace kvt::grid

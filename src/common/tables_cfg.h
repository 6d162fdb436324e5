// TablesCfg: the settings file shared by the three programs, as 29 numbered
// text lines with defaults, followed in the file by a line holding "%".
// A line is read whole, however long; a save writes every line nobody set to
// another text exactly as the file held it, and what followed the data (the
// "%" line and anything after it) as it was.
//
// Nothing is written before Load has run: the defaults alone never replace
// the user's file, so a program that ends before it read its settings (a
// command-line error, say) leaves the file as it was. After Load a save
// writes when a line was set, or Changed set, since then; that also creates
// a file that could not be read.
#pragma once

#include <string>

#include "common/cfg_lines.h"
#include "common/format_fixed.h"

namespace kvt::common {

class TablesCfg {
 public:
  static constexpr int kLines = 29;
  static constexpr std::size_t kNameChars = 40;

  explicit TablesCfg(const char* fileName);
  ~TablesCfg();  // saves a change still unwritten (after a Load only)
  TablesCfg(const TablesCfg&) = delete;
  TablesCfg& operator=(const TablesCfg&) = delete;

  void SetDefaults();
  bool Load();
  // True when nothing had to be written (also before any Load) or the file
  // was written; false when it could not be (Changed then stays true).
  bool Save();
  // Why the last Save failed (CP866), empty after one that succeeded.
  const std::string& SaveFailure() const { return saveFailure_; }
  bool Loaded() const { return loaded_; }

  // n is a line number, 1 to 29 (CfgLine names them).
  const char* Line(int n) const;
  int LineInt(int n) const;
  void SetLine(int n, const char* text);
  void SetLineInt(int n, int value);
  void SetLineReal(int n, double value, int width, int decimals);

  void SetFileName(const char* name);
  const std::string& FileName() const { return fileName_; }

  bool Changed = false;

 private:
  std::string lines_[kLines];
  // Each line as the file held it (its bytes with the line end; empty for a
  // line the file did not hold) and its text as Load took it; the file's
  // bytes after the data (from the "%" line, or after line 29).
  std::string raw_[kLines], asRead_[kLines];
  std::string tail_;
  std::string fileName_;
  bool loaded_ = false;  // Load ran for this file name
  std::string saveFailure_;
};

// Whether a line of that text reads back as the same text (leading and
// trailing blanks aside): false for one that begins with "%", which would end
// the data there, and for one with a line end inside.
bool CfgLineKeeps(const char* text);

// The interrupt choice of the port line (its third character): 0, 3 or 4, or
// -1 when it is blank or anything else (the port's default).
int CfgIrqChoice(const TablesCfg& cfg);

}  // namespace kvt::common

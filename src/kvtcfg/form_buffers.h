// The editor's form buffers: one fixed-width text per settings line, which the
// forms edit in place, filled from the lines at start and copied back into them
// at the end when a form was completed.
#pragma once

#include <array>

#include "common/tables_cfg.h"

namespace kvt::kvtcfg {

// How a line's text becomes its buffer and back.
enum class LineKind {
  Text,       // up to the width, cut; written back as is
  PortIrq,    // port digit, blank, interrupt choice
  Stations,   // count (2), blank, one letter per station
  YesIsOne,   // "Y"/"N" in the buffer, "1" yes in the file
  YesIsZero,  // "Y"/"N" in the buffer, "0" yes in the file
};

struct LineLayout {
  int width;
  LineKind kind;
};

// Width and kind of each line 1..29.
LineLayout Layout(int line);

class FormBuffers {
 public:
  static constexpr int kMaxWidth = 102;

  void Fill(const common::TablesCfg& cfg);
  // A completed form showed the line this buffer (or a place in it) belongs to.
  void MarkShown(const char* buffer);
  // Into the lines: each one whose text was edited since Fill, and each
  // yes/no, port or station line a completed form showed; every other line
  // stays as it was read.
  void Store(common::TablesCfg& cfg) const;

  // The buffer of line n (1..29): width + 1 characters, zero-terminated.
  char* Buf(int n) { return bufs_[n - 1].data(); }
  const char* Buf(int n) const { return bufs_[n - 1].data(); }

  // Position of the station letters in the line-5 buffer.
  static constexpr int kLettersAt = 3;
  static constexpr int kMaxStations = 99;

 private:
  bool Edited(int n) const;

  std::array<std::array<char, kMaxWidth + 1>, common::TablesCfg::kLines> bufs_{}, filled_{};
  std::array<bool, common::TablesCfg::kLines> shown_{};
};

}  // namespace kvt::kvtcfg

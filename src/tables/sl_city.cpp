// The trunk lines' city numbers, kept only on this PC: one line a trunk line.
#include <cstdio>
#include <string>

#include "common/atomic_file.h"
#include "common/dos_path.h"
#include "common/open_no_wait.h"
#include "tables/sl_tbl.h"

namespace kvt::stnprog {

void SlTbl::LoadCityNumbers(const std::string& dosName) {
  // Anything but a regular file (a FIFO, a device) reads as missing, and
  // opening it never waits.
  std::FILE* file = common::OpenRegularFile(common::ResolveDosPath(dosName), "rb");
  if (!file) return;
  std::string row;
  bool pending = false;  // a line has begun
  int next = 0;
  auto take = [&] {
    row.resize(kCityChars, ' ');
    Line[next++].CityNumber = row;
    row.clear();
    pending = false;
  };
  for (int c; next < kRows && (c = std::fgetc(file)) != EOF;) {
    if (c == '\n') {
      take();
      continue;
    }
    pending = true;
    // Control characters (the CR of the line end) are not part of a number;
    // a line longer than a row gives its first characters, the rest is dropped.
    if (c >= ' ' && static_cast<int>(row.size()) < kCityChars) row += static_cast<char>(c);
  }
  if (pending && next < kRows) take();
  std::fclose(file);
}

// The file has a line for each row.
bool SlTbl::SaveCityNumbers(const std::string& dosName) const {
  std::string text;
  for (int i = 0; i < kRows; ++i) {
    std::string row = Line[i].CityNumber.substr(0, kCityChars);
    row.resize(kCityChars, ' ');
    text += row + "\r\n";
  }
  return common::ReplaceFile(dosName, text);
}

}  // namespace kvt::stnprog

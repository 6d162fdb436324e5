// What stncalls writes, each write checked: a text on standard output, which
// a failed write (a full disk, /dev/full, a reader gone) cuts back to where
// it began when it is a file, and a file replaced as a whole (the chart),
// never left in part. A failure is told with its reason.
#pragma once

#include <string>

namespace kvt::stncalls {

// Standard output written piece by piece, a block at a time; a failure
// cuts it back to where it began and is told once.
class OutputStream {
 public:
  OutputStream();
  bool Write(const std::string& text);
  // Writes what is held; false when any write failed.
  bool Finish();

 private:
  bool Flush();

  long long start_;  // where the output began when it is a file, -1 otherwise
  std::string held_;
  bool failed_ = false;
};

// The text on standard output as it is (CSV and JSON: UTF-8 wherever they
// go); false when it could not be written whole.
bool WriteOutput(const std::string& text);
// A text for a person (a table, the usage; UTF-8) on standard output in the
// terminal's charset, also when the output is a file.
bool WriteShown(const std::string& utf8);

// The file (a Linux path) replaced by the text; false when it was not.
bool WriteWholeFile(const std::string& path, const std::string& text);

}  // namespace kvt::stncalls

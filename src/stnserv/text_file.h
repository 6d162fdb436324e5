// An appended text output file: CP866 lines with CR LF ends, each line
// written through to the file as it is added. (Files rewritten as a whole go
// through common::AtomicFile instead.)
#pragma once

#include <string>
#include <string_view>

namespace kvt::stnserv {

class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Opens the file by its DOS name at its end (an existing file keeps its
  // contents, a missing one is created). With syncEachLine every line is on
  // the disk when WriteLine returns.
  bool Open(std::string_view dosName, bool syncEachLine);

  // Writes the text and a line end; false when the file reports an error,
  // and then no part of the line stays in the file.
  bool WriteLine(std::string_view text);

  bool Close();

 private:
  bool WriteAll(const std::string& data);

  int fd_ = -1;
  bool sync_ = false;
};

}  // namespace kvt::stnserv

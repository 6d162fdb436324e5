// A text output file: CP866 lines with CR LF ends, each line written through
// to the file as it is added.
#pragma once

#include <string_view>

namespace kvt::stnserv {

class TextFile {
 public:
  enum class Mode { Append, Replace };

  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Opens the file by its DOS name at its end (Append: an existing file keeps
  // its contents) or as a new file (Replace). With syncEachLine every line is
  // on the disk when WriteLine returns.
  bool Open(std::string_view dosName, Mode mode, bool syncEachLine);

  // Writes the text and a line end; false when the file reports an error.
  bool WriteLine(std::string_view text);

  bool Close();

 private:
  int fd_ = -1;
  bool sync_ = false;
};

}  // namespace kvt::stnserv

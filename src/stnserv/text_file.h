// An appended text output file: CP866 lines with CR LF ends, each line
// written through to the file as it is added. (Files rewritten as a whole go
// through common::AtomicFile instead.)
#pragma once

#include <functional>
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
  // contents, a missing one is created). With syncEachLine every line of a
  // regular file is on the disk when WriteLine returns. A pipe, a FIFO with
  // a reader or a character device is written as it is; a FIFO without a
  // reader fails at once (ENXIO), as does any other kind of file.
  bool Open(std::string_view dosName, bool syncEachLine);
  // errno of a failed Open.
  int OpenError() const { return error_; }

  // Writes the text and a line end; false when the file reports an error,
  // and then no part of the line stays in the file. A file that ended in a
  // line without its line end (cut by a power loss or an editor) gets the
  // line end before the first line written, so the cut line stays a line of
  // its own and the new one is whole.
  bool WriteLine(std::string_view text);

  // The last whole line of a regular file (without its line end) that is
  // wanted; empty when there is none (a cut line at the end is passed over).
  std::string LastLineWhere(const std::function<bool(const std::string&)>& wanted) const;

  bool Close();

 private:
  bool WriteAll(const std::string& data);

  std::string path_;
  int fd_ = -1;
  int error_ = 0;
  bool regular_ = false;
  bool sync_ = false;
  const char* endCutLine_ = "";  // what the file's cut last line lacks
};

}  // namespace kvt::stnserv

// One of stnserv's outputs read call by call: the database of /b:1, or a
// text file with the listing of /b:2 or the import text of /b:3. The file
// is held with a read lock for as long as it is open, so a download into it
// waits for the reader (and the reader for a download that is under way).
// Only whole records are read: a last line without its line end is left for
// the next import. A damaged record is told and passed over, and the whole
// records after it are read.
#pragma once

#include <memory>
#include <string>

#include "calls/output_lock.h"
#include "dbase/database_reader.h"
#include "stncalls/call.h"

namespace kvt::stncalls {

class CallFile {
 public:
  enum class Next { Call, End, Damaged };

  // Waits for the file's read lock (KVT_LOCK_WAIT seconds, as stnserv
  // waits) and finds its kind; a file that is none of stnserv's outputs is
  // refused. False with a reason (UTF-8).
  bool Open(const std::string& path, std::string& reason);

  // The next call; Damaged says (in reason, UTF-8) where a record is damaged
  // and why, and the next Read goes on after it.
  Next Read(Call& out, std::string& reason);

  // What the file's end left unread (UTF-8): a database whose header counts
  // other records than the file holds, a last line held back for the next
  // import; "" when nothing. damaged says whether it is damage.
  std::string EndNote(bool& damaged) const;
  bool IsDatabase() const { return database_; }
  // The share of the file read so far (0..1).
  double ShareRead() const;
  // How many characters of a dialled number the file keeps: stnserv writes
  // 18; a call database with a narrower TLF field cuts them.
  int NumberWidth() const;

 private:
  Next ReadDatabase(Call& out, std::string& reason);
  Next ReadText(Call& out, std::string& reason);
  bool NextLine(std::string& line);

  calls::OutputLock lock_;
  bool database_ = false;
  dbase::DatabaseReader dbf_;
  int record_ = 0;
  std::string buffer_;
  std::size_t at_ = 0;
  int64_t readBytes_ = 0;  // from the file into the buffer
  int64_t size_ = 0;
  bool eof_ = false;
  bool incomplete_ = false;
  bool tooLong_ = false;
  long line_ = 0;
  Call pending_;  // a record found at the end of a damaged line
  bool hasPending_ = false;
};

}  // namespace kvt::stncalls

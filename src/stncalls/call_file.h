// One of stnserv's outputs read call by call: the database of /b:1, or a
// text file with the listing of /b:2 or the import text of /b:3. The file
// is held with a read lock for as long as it is open, so a download into it
// waits for the reader (and the reader for a download that is under way);
// only whole records are read: a last line without its line end is left
// for the next import.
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
  // waits) and finds its kind. False with a reason (CP866).
  bool Open(const std::string& path, std::string& reason);

  // The next call; after Damaged, reason says where and why, and nothing
  // more is read from the file.
  Next Read(Call& out, std::string& reason);

  // Whether the file ends in a line that is not whole yet.
  bool LeftIncomplete() const { return incomplete_; }
  bool IsDatabase() const { return database_; }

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
  bool eof_ = false;
  bool incomplete_ = false;
  bool tooLong_ = false;
  long line_ = 0;
};

}  // namespace kvt::stncalls

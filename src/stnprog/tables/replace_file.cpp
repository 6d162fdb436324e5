/*
 * Writes a text through AtomicFile, so the new contents replace the old file only at Commit, which
 * runs only after opening and writing succeeded.
 */
#include "stnprog/tables/replace_file.h"

#include "common/atomic_file.h"
#include "common/dos_path.h"
#include "common/user_notes.h"
#include "text/cp866.h"

namespace kvt::stnprog {

bool ReplaceFile(const std::string& dosName, const std::string& text) {
  common::AtomicFile file(common::ResolveDosPath(dosName));
  if (file.Open() && file.Write(text.data(), text.size()) && file.Commit()) return true;
  common::TellUser(dosName + " не записан: "_cp + file.Reason());
  return false;
}

}  // namespace kvt::stnprog

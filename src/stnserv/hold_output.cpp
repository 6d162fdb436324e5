#include "stnserv/hold_output.h"

#include "common/dos_path.h"
#include "common/err_report.h"
#include "common/format.h"
#include "common/user_notes.h"
#include "stnserv/call_record.h"
#include "stnserv/interrupt.h"
#include "stnserv/open_reason.h"
#include "text/cp866.h"

namespace kvt::stnserv {

using calls::LockWaitMs;
using calls::OutputLock;

bool HoldOutput(Stnserv& s, OutputLock& lock) {
  const bool database = s.OutputKind == OUT_DBASE;
  const std::string path = common::ResolveDosPath(s.OutName);
  const OutputLock::Result r = lock.Take(path, !database, LockWaitMs(), InterruptRequested);
  if (r == OutputLock::Result::Held || (r == OutputLock::Result::NotRegular && !database)) return true;
  if (r == OutputLock::Result::NotRegular) common::TellUser(NotAFileReason(s));
  if (r == OutputLock::Result::CannotOpen) common::TellUser(OutputOpenReason(s, lock.Errno()));
  if (r == OutputLock::Result::Busy)
    common::TellUser(s.OutName + " занят другой загрузкой (другой запуск stnserv или программа, читающая файл); "_cp +
                     common::Format("ждали %d с, ни одна запись не взята из станции"_cp, LockWaitMs() / 1000));
  // With the extra check the database is opened for each record, and failing
  // to open it is the record's failure (44).
  const int16_t code = !database      ? common::ERR_FILE_OPEN
                       : s.ExtraCheck ? common::ERR_BASE_WRITE
                                      : common::ERR_BASE_OPEN;
  s.Err.SetErr(kProgramName, code, s.OutName.c_str());
  return false;
}

}  // namespace kvt::stnserv

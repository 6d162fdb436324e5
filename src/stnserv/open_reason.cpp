#include "stnserv/open_reason.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "common/dos_path.h"
#include "stnserv/call_record.h"
#include "text/cp866.h"
#include "text/errno_text.h"

namespace kvt::stnserv {

namespace {

std::string Reason(int err) { return text::ErrnoText(err); }

bool IsFifo(const std::string& dosName) {
  struct stat st {};
  return stat(common::ResolveDosPath(dosName).c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

}  // namespace

std::string OutputOpenReason(const Stnserv& s, int err) {
  // Only a database gets this advice, since HoldOutput asks for other outputs to be created when
  // absent.
  if (s.OutputKind == OUT_DBASE && err == ENOENT)
    return "база "_cp + s.OutName + " не найдена; создайте её: mkcalldb "_cp + common::ResolveDosPath(s.OutName);
  if (err == EACCES || err == EPERM || err == EROFS)
    return "нет права записи в "_cp + s.OutName + ": "_cp + Reason(err);
  // Opening a FIFO for writing without waiting gives ENXIO when nobody reads it. Devices can give
  // the same error, hence the look at the file type.
  if (err == ENXIO && IsFifo(s.OutName))
    return "не открыть "_cp + s.OutName + ": "_cp + Reason(err) +
           "; у канала FIFO нет читателя: сначала запустите программу, которая его читает"_cp;
  return "не открыть "_cp + s.OutName + ": "_cp + Reason(err);
}

std::string NotAFileReason(const Stnserv& s) {
  return "не открыть "_cp + s.OutName + ": база должна быть обычным файлом"_cp;
}

}  // namespace kvt::stnserv

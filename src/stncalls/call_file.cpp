#include "stncalls/call_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/format.h"
#include "stncalls/db_records.h"
#include "stncalls/text_lines.h"
#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

constexpr std::size_t kChunk = 1 << 16;
// No record line comes near this; a file without line ends is no output of stnserv.
constexpr std::size_t kLongestLine = 4096;

// dBASE III files begin with their version byte: 0x03, or 0x83 with memos.
bool LooksLikeDbf(unsigned char first) { return first == 0x03 || first == 0x83; }

}  // namespace

bool CallFile::Open(const std::string& path, std::string& reason) {
  using Result = calls::OutputLock::Result;
  const Result r = lock_.Take(path, false, calls::LockWaitMs(), nullptr, calls::OutputLock::Kind::Read);
  if (r == Result::NotRegular) reason = "не обычный файл"_cp;
  if (r == Result::CannotOpen) reason = text::FromUtf8(std::strerror(lock_.Errno()));
  if (r == Result::Busy)
    reason = common::Format("занят загрузкой stnserv дольше %d с (KVT_LOCK_WAIT)"_cp, calls::LockWaitMs() / 1000);
  if (r != Result::Held) return false;
  unsigned char first = 0;
  const ssize_t n = pread(lock_.Fd(), &first, 1, 0);
  database_ = n == 1 && LooksLikeDbf(first);
  if (!database_) return true;
  // The reader opens the very file held, whatever happens to its name.
  if (!dbf_.Open("/proc/self/fd/" + std::to_string(lock_.Fd()))) {
    reason = "повреждённая база dBASE: заголовок не описывает файл"_cp;
    return false;
  }
  return CheckCallDatabase(dbf_, reason);
}

CallFile::Next CallFile::Read(Call& out, std::string& reason) {
  return database_ ? ReadDatabase(out, reason) : ReadText(out, reason);
}

CallFile::Next CallFile::ReadDatabase(Call& out, std::string& reason) {
  for (; record_ < dbf_.RecordCount(); ++record_) {
    if (!dbf_.Read(record_)) {
      reason = common::Format("запись %d: не прочитать"_cp, record_ + 1);
      return Next::Damaged;
    }
    if (dbf_.Deleted()) continue;  // marked as deleted in the database
    std::string why;
    if (!CallFromDatabase(dbf_, out, why)) {
      reason = common::Format("запись %d: "_cp, record_ + 1) + why;
      return Next::Damaged;
    }
    ++record_;
    return Next::Call;
  }
  return Next::End;
}

bool CallFile::NextLine(std::string& line) {
  for (;;) {
    const std::size_t nl = buffer_.find('\n', at_);
    if (nl != std::string::npos) {
      line.assign(buffer_, at_, nl - at_);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      at_ = nl + 1;
      return true;
    }
    if (eof_ || buffer_.size() - at_ > kLongestLine) {
      incomplete_ = eof_ && at_ < buffer_.size();
      tooLong_ = !eof_;
      return false;
    }
    buffer_.erase(0, at_);
    at_ = 0;
    const std::size_t old = buffer_.size();
    buffer_.resize(old + kChunk);
    ssize_t n;
    do n = read(lock_.Fd(), buffer_.data() + old, kChunk);
    while (n < 0 && errno == EINTR);
    buffer_.resize(old + (n > 0 ? n : 0));
    eof_ = n <= 0;
  }
}

CallFile::Next CallFile::ReadText(Call& out, std::string& reason) {
  std::string line, why;
  while (NextLine(line)) {
    ++line_;
    const LineKind kind = ReadRecordLine(line, out, why);
    if (kind == LineKind::Header) continue;
    if (kind == LineKind::Record) return Next::Call;
    reason = common::Format("строка %ld: "_cp, line_) + why;
    return Next::Damaged;
  }
  if (tooLong_) {
    reason = common::Format("строка %ld: длиннее %zu знаков, это не вывод stnserv"_cp, line_ + 1, kLongestLine);
    return Next::Damaged;
  }
  return Next::End;
}

}  // namespace kvt::stncalls

#include "stncalls/call_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/format.h"
#include "stncalls/db_records.h"
#include "stncalls/messages.h"
#include "stncalls/text_lines.h"
#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

constexpr std::size_t kChunk = 1 << 16;
// No record line comes near this.
constexpr std::size_t kLongestLine = 4096;

// dBASE III files begin with their version byte: 0x03, or 0x83 with memos.
bool IsDbaseThree(unsigned char first) { return first == 0x03 || first == 0x83; }

// stnserv's text outputs begin with a record's date or the listing's empty header line.
bool BeginsLikeText(unsigned char first) { return (first >= '0' && first <= '9') || first == '\r' || first == '\n'; }

// A dBASE header of another version: 32 bytes, a descriptor of 32 bytes a
// field and their end mark 0x0D make the header length its bytes 8-9 give
// (no text line of stnserv's has that shape).
bool LooksLikeOtherDbase(int fd) {
  unsigned char head[12];
  if (pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) return false;
  const int headerLength = head[8] | head[9] << 8, recordLength = head[10] | head[11] << 8;
  unsigned char mark = 0;
  return headerLength >= 65 && (headerLength - 33) % 32 == 0 && recordLength >= 2 &&
         pread(fd, &mark, 1, headerLength - 1) == 1 && mark == 0x0D;
}

std::string LockReason(calls::OutputLock::Result r, int error) {
  using Result = calls::OutputLock::Result;
  if (r == Result::NotRegular) return Shown("не обычный файл"_cp);
  if (r == Result::Busy)
    return Shown(common::Format("занят загрузкой stnserv дольше %d с (KVT_LOCK_WAIT)"_cp, calls::LockWaitMs() / 1000));
  return SystemReason(error);
}

}  // namespace

bool CallFile::Open(const std::string& path, std::string& reason) {
  const auto r = lock_.Take(path, false, calls::LockWaitMs(), nullptr, calls::OutputLock::Kind::Read);
  if (r != calls::OutputLock::Result::Held) {
    reason = LockReason(r, lock_.Errno());
    return false;
  }
  struct stat st {};
  size_ = fstat(lock_.Fd(), &st) == 0 ? st.st_size : 0;
  unsigned char first = 0;
  const ssize_t n = pread(lock_.Fd(), &first, 1, 0);
  database_ = n == 1 && IsDbaseThree(first);
  if (n == 1 && !database_ && LooksLikeOtherDbase(lock_.Fd())) {
    reason =
        Shown(common::Format("база dBASE с байтом версии 0x%02X, а stnserv пишет базы dBASE III (0x03)"_cp, first));
    return false;
  }
  if (n == 1 && !database_ && !BeginsLikeText(first)) {
    reason = Shown("это не вывод stnserv: ни база dBASE III, ни текст его записей"_cp);
    return false;
  }
  if (!database_) return true;
  // The reader opens the very file held, whatever happens to its name.
  if (!dbf_.Open("/proc/self/fd/" + std::to_string(lock_.Fd()))) {
    reason = Shown("повреждённая база dBASE: заголовок не описывает её поля"_cp);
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
      const int error = errno;
      reason = Shown(common::Format("запись %d: не прочитать: "_cp, record_ + 1)) + SystemReason(error);
      ++record_;
      return Next::Damaged;
    }
    if (dbf_.Deleted()) continue;  // marked as deleted in the database
    std::string why;
    const bool read = CallFromDatabase(dbf_, out, why);
    reason = Shown(common::Format("запись %d: "_cp, record_ + 1)) + why;
    ++record_;
    return read ? Next::Call : Next::Damaged;
  }
  return Next::End;
}

// A line longer than any record is passed over to its line end.
bool CallFile::NextLine(std::string& line) {
  for (;;) {
    const std::size_t nl = buffer_.find('\n', at_);
    if (nl != std::string::npos) {
      line.assign(buffer_, at_, nl - at_);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      at_ = nl + 1;
      return true;
    }
    if (eof_) {
      incomplete_ = at_ < buffer_.size();
      return false;
    }
    if (buffer_.size() - at_ > kLongestLine) {
      tooLong_ = true;
      at_ = buffer_.size();
    }
    buffer_.erase(0, at_);
    at_ = 0;
    const std::size_t old = buffer_.size();
    buffer_.resize(old + kChunk);
    ssize_t n;
    do n = read(lock_.Fd(), buffer_.data() + old, kChunk);
    while (n < 0 && errno == EINTR);
    buffer_.resize(old + (n > 0 ? n : 0));
    readBytes_ += n > 0 ? n : 0;
    eof_ = n <= 0;
  }
}

CallFile::Next CallFile::ReadText(Call& out, std::string& reason) {
  if (hasPending_) {
    hasPending_ = false;
    out = pending_;
    return Next::Call;
  }
  std::string line, why;
  while (NextLine(line)) {
    ++line_;
    if (tooLong_) {
      tooLong_ = false;
      reason = Shown(common::Format("строка %ld: длиннее %zu знаков, это не запись stnserv"_cp, line_, kLongestLine));
      return Next::Damaged;
    }
    const LineKind kind = ReadRecordLine(line, out, why);
    if (kind == LineKind::Header) continue;
    if (kind == LineKind::Record) return Next::Call;
    reason = Shown(common::Format("строка %ld: "_cp, line_)) + why;
    if (const std::size_t at = RecordAtEnd(line, pending_)) {
      hasPending_ = true;
      reason += Shown(common::Format("; с знака %zu в ней целая запись, она взята"_cp, at + 1));
    }
    return Next::Damaged;
  }
  if (tooLong_) {
    tooLong_ = false;
    incomplete_ = false;
    reason = Shown(common::Format("строка %ld: длиннее %zu знаков, это не запись stnserv"_cp, line_ + 1, kLongestLine));
    return Next::Damaged;
  }
  return Next::End;
}

double CallFile::ShareRead() const {
  if (database_) return dbf_.RecordCount() > 0 ? static_cast<double>(record_) / dbf_.RecordCount() : 1.0;
  const int64_t consumed = readBytes_ - static_cast<int64_t>(buffer_.size() - at_);
  return size_ > 0 ? std::min(1.0, static_cast<double>(consumed) / static_cast<double>(size_)) : 1.0;
}

int CallFile::NumberWidth() const {
  constexpr int kWhole = 18;
  return database_ ? std::min(kWhole, dbf_.CharFieldWidth("TLF")) : kWhole;
}

std::string CallFile::EndNote(bool& damaged) const {
  damaged = false;
  if (!database_)
    return incomplete_
               ? Shown(common::Format("строка %ld без конца строки оставлена до следующего импорта"_cp, line_ + 1))
               : std::string();
  if (dbf_.HeaderCount() == dbf_.RecordCount() && dbf_.PartBytes() == 0) return {};
  damaged = true;
  std::string note = common::Format("заголовок базы считает записей: %d, в файле целых: %d"_cp, dbf_.HeaderCount(),
                                    dbf_.RecordCount());
  if (dbf_.PartBytes() > 0) note += common::Format(" и часть записи (%d байт), она не взята"_cp, dbf_.PartBytes());
  return Shown(note + "; взяты все целые записи"_cp);
}

}  // namespace kvt::stncalls

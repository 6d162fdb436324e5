/*
 * Keeps one status line on standard error current by returning to its start, writing the new text
 * and erasing what is left of the old. StartFile and Storing set the line's beginning and draw it
 * at once, while Count and Tick add figures to it and share one time limit in Show. Finish erases
 * the line, and does nothing if none was drawn since the last erase.
 */
#include "stncalls/progress.h"

#include <cstdio>

#include "clock/clock.h"
#include "common/format.h"
#include "stncalls/messages.h"
#include "text/cp866.h"
#include "text/terminal_charset.h"

namespace kvt::stncalls {

namespace {

constexpr int64_t kEveryMs = 250;

}  // namespace

Progress::Progress(bool shown) : shown_(shown) {}

void Progress::Show(const std::string& utf8, bool now) {
  if (!shown_) return;
  const int64_t at = clock::NowMs();
  if (!now && at < nextMs_) return;
  // A forced write moves the limit too, so a Tick just after a stage change waits its 250 ms.
  nextMs_ = at + kEveryMs;
  std::fprintf(stderr, "\r%s\x1b[K", text::Utf8ToTerminal(utf8).c_str());
  std::fflush(stderr);
  written_ = true;
}

void Progress::StartFile(int index, int count, const std::string& name) {
  file_ = Shown(common::Format("файл %d из %d ("_cp, index, count)) + name + ")";
  stage_ = file_ + Shown(": чтение"_cp);
  storing_ = false;
  startMs_ = clock::NowMs();
  records_ = 0;
  Show(stage_, true);
}

void Progress::Count(int64_t records, double share) {
  // Kept even when nothing is shown or due, because Storing prints the last count.
  records_ = records;
  // The clock is read once in 1024 records, so counting stays cheap in the reading loop.
  if (!shown_ || (records & 1023) != 0) return;
  const int64_t ms = clock::NowMs() - startMs_;
  // Under a millisecond counts as one, which avoids a division by zero; 2048 records in 500 ms
  // give 4096 a second.
  const double rate = static_cast<double>(records) * 1000.0 / static_cast<double>(ms > 0 ? ms : 1);
  Show(stage_ + Shown(common::Format(" %.0f%%, записей %lld, %.0f в секунду"_cp, share * 100.0,
                                     static_cast<long long>(records), rate)),
       records == 1024);  // the first figures at once, the next ones as time goes
}

void Progress::Storing(bool file) {
  stage_ =
      file
          ? file_ + Shown(common::Format(": добавление в хранилище, записей %lld"_cp, static_cast<long long>(records_)))
          : Shown("запись хранилища на диск"_cp);
  startMs_ = clock::NowMs();
  storing_ = true;
  Show(stage_, true);
}

void Progress::Tick(double share) {
  // StartFile clears the flag, so a Tick during reading cannot overwrite the reading figures.
  if (!storing_) return;
  const std::string done = share >= 0 ? Shown(common::Format(", готово %.0f%%"_cp, share * 100.0)) : std::string();
  Show(stage_ + done + Shown(common::Format(", %.1f с"_cp, static_cast<double>(clock::NowMs() - startMs_) / 1000.0)),
       false);
}

void Progress::Finish() {
  if (!written_) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  written_ = false;
}

}  // namespace kvt::stncalls

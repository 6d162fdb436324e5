/*
 * Rewrites one terminal line with the record count and the average rate since construction, until
 * Finish wipes it.
 */
#include "stncalls/progress.h"

#include <cstdio>

#include "clock/clock.h"
#include "stncalls/messages.h"
#include "text/cp866.h"

namespace kvt::stncalls {

namespace {

constexpr int64_t kEveryMs = 250;

}  // namespace

// The first line comes with the first thousand records, the next ones as time goes.
Progress::Progress(bool shown) : shown_(shown), startMs_(clock::NowMs()), nextMs_(startMs_) {}

void Progress::Count(int64_t records) {
  records_ = records;
  // The clock is read only at multiples of 1024, so the caller should pass every count, not steps
  // of its own.
  if (!shown_ || (records & 1023) != 0) return;
  const int64_t now = clock::NowMs();
  if (now < nextMs_) return;
  nextMs_ = now + kEveryMs;
  // Taking at least 1 ms avoids a division by zero; 2048 records in 500 ms give 4096.
  const double rate = records * 1000.0 / static_cast<double>(now - startMs_ > 0 ? now - startMs_ : 1);
  std::fprintf(stderr, "\r%s %lld, %.0f %s\x1b[K", Shown("записей:"_cp).c_str(), static_cast<long long>(records), rate,
               Shown("в секунду"_cp).c_str());
  std::fflush(stderr);
  written_ = true;
}

void Progress::Finish() {
  if (!written_) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  written_ = false;
}

}  // namespace kvt::stncalls

/*
 * Writes text to standard output in blocks and replaces whole files. OutputStream notes at
 * construction where its output begins, gathers pieces until a block is full, and needs Finish for
 * the rest. After a failed write it drops what follows and keeps returning false.
 */
#include "stncalls/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/atomic_file.h"
#include "stncalls/messages.h"
#include "text/cp866.h"
#include "text/terminal_charset.h"

namespace kvt::stncalls {

namespace {

constexpr std::size_t kBlock = 1 << 16;

// Where standard output's next byte lands when it is a regular file, -1 when it is none.
off_t OutputStart() {
  struct stat st {};
  if (fstat(STDOUT_FILENO, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  const int flags = fcntl(STDOUT_FILENO, F_GETFL);
  // In append mode writes land at the file's end whatever the offset, so the size is the start.
  return flags >= 0 && (flags & O_APPEND) ? st.st_size : lseek(STDOUT_FILENO, 0, SEEK_CUR);
}

}  // namespace

OutputStream::OutputStream() : start_(OutputStart()) {}

bool OutputStream::Write(const std::string& text) {
  held_ += text;
  return held_.size() < kBlock || Flush();
}

bool OutputStream::Finish() { return Flush(); }

bool OutputStream::Flush() {
  // A write may take only part of the text, so the rest is offered again from done; an interrupted
  // call is simply repeated.
  for (std::size_t done = 0; !failed_ && done < held_.size();) {
    const ssize_t n = write(STDOUT_FILENO, held_.data() + done, held_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing sets no errno and is told as a full disk, which also keeps the
      // loop from spinning.
      const int error = n < 0 ? errno : ENOSPC;
      if (start_ >= 0 && ftruncate(STDOUT_FILENO, static_cast<off_t>(start_)) != 0) {
        // the output cannot be cut back: the reason below still tells the failure
      }
      Tell(Shown("стандартный вывод: не записан: "_cp) + SystemReason(error));
      failed_ = true;
    }
    done += n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  held_.clear();
  return !failed_;
}

bool WriteOutput(const std::string& text) {
  OutputStream out;
  return out.Write(text) && out.Finish();
}

bool WriteShown(const std::string& utf8) { return WriteOutput(text::Utf8ToTerminal(utf8)); }

bool WriteWholeFile(const std::string& path, const std::string& text) {
  common::AtomicFile out(path);
  // Commit comes last and only after a complete write, so a failure before it does not put a
  // partial text in place.
  if (!out.Open() || !out.Write(text.data(), text.size()) || !out.Commit()) {
    Tell(path + ": " + Shown(out.Reason()));
    return false;
  }
  return true;
}

}  // namespace kvt::stncalls

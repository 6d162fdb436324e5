/*
 * Keeps a small text file beside the output, from which the next download judges whether the
 * output's last record may still be in the exchange. Write notes the output's identity and size,
 * and MayEndWithPendingRecord compares that note with the output as it is now. The question has to
 * be asked before MarkStarted, which replaces the note it relies on.
 */
#include "stnserv/download_state.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/atomic_file.h"

namespace kvt::stnserv {

namespace {

constexpr const char* kSuffix = ".stnserv-state";
constexpr const char* kTitle = "stnserv download state 1";
constexpr const char* kUnknown = "unknown";

}  // namespace

DownloadState::DownloadState(std::string outputPath) : output_(std::move(outputPath)), path_(output_ + kSuffix) {
  struct stat st {};
  regular_ = stat(output_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DownloadState::Output(Facts& out) const {
  struct stat st {};
  if (stat(output_.c_str(), &st) != 0) return false;
  out = {st.st_dev, st.st_ino, st.st_size};
  return true;
}

// Four lines: the title, the output's device and inode, its size when none
// of its records could be pending (or "unknown"), and whether the download
// ended cleanly (for the reader; the size decides).
bool DownloadState::Read(Facts& out) const {
  std::ifstream in(path_, std::ios::binary);
  std::string title, outputTag, sizeTag, size, cleanTag, clean, rest;
  unsigned long long device = 0, inode = 0;
  // Lines end in CR LF and getline removes only the LF, so the CR is part of the comparison. The
  // extractions below skip it as white space.
  if (!std::getline(in, title) || title != std::string(kTitle) + "\r") return false;
  if (!(in >> outputTag >> device >> inode >> sizeTag >> size >> cleanTag >> clean)) return false;
  in >> rest;
  if (outputTag != "output" || sizeTag != "size" || cleanTag != "clean" || !rest.empty()) return false;
  if (clean != "yes" && clean != "no") return false;
  // No real file has size -1, so an unknown size differs from whatever the output has now and
  // leads to "may have".
  long long bytes = -1;
  if (size != kUnknown) {
    char* end = nullptr;
    bytes = std::strtoll(size.c_str(), &end, 10);
    if (*end != 0 || bytes < 0) return false;
  }
  out = {static_cast<dev_t>(device), static_cast<ino_t>(inode), static_cast<off_t>(bytes)};
  return true;
}

bool DownloadState::MayEndWithPendingRecord() const {
  if (!regular_) return false;
  Facts now, then;
  // Doubt counts as "may have": the cost is one comparison with the first record, while a wrong
  // "no" could store a record twice.
  if (!Output(now) || !Read(then)) return true;
  return then.Device != now.Device || then.Inode != now.Inode || then.Size != now.Size;
}

void DownloadState::Write(bool clean, bool sizeUnknown) {
  Facts now;
  if (!regular_ || !Output(now)) return;
  std::ostringstream text;
  text << kTitle << "\r\noutput " << static_cast<unsigned long long>(now.Device) << " "
       << static_cast<unsigned long long>(now.Inode) << "\r\nsize ";
  // Example: a run starts at 5000 bytes and is killed at 5100, so the next run sees a difference.
  // Noting 5100 as settled would lose that if this run were killed too before storing anything;
  // "unknown" keeps it.
  if (sizeUnknown)
    text << kUnknown;
  else
    text << static_cast<long long>(now.Size);
  text << "\r\nclean " << (clean ? "yes" : "no") << "\r\n";
  const std::string data = text.str();
  common::AtomicFile file(path_);
  if (file.Open() && file.Write(data.data(), data.size())) file.Commit();
}

}  // namespace kvt::stnserv

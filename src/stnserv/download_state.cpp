#include "stnserv/download_state.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/atomic_file.h"

namespace kvt::stnserv {

namespace {

constexpr const char* kSuffix = ".stnserv-state";
constexpr const char* kTitle = "stnserv download state 1";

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

// Four lines: the title, the output's device and inode, its size, and
// whether the download ended cleanly (for the reader; the size decides).
bool DownloadState::Read(Facts& out) const {
  std::ifstream in(path_, std::ios::binary);
  std::string title, outputTag, sizeTag, cleanTag, clean, rest;
  unsigned long long device = 0, inode = 0;
  long long size = -1;
  if (!std::getline(in, title) || title != std::string(kTitle) + "\r") return false;
  if (!(in >> outputTag >> device >> inode >> sizeTag >> size >> cleanTag >> clean)) return false;
  in >> rest;
  if (outputTag != "output" || sizeTag != "size" || cleanTag != "clean" || size < 0 || !rest.empty()) return false;
  if (clean != "yes" && clean != "no") return false;
  out = {static_cast<dev_t>(device), static_cast<ino_t>(inode), static_cast<off_t>(size)};
  return true;
}

bool DownloadState::MayEndWithPendingRecord() const {
  if (!regular_) return false;
  Facts now, then;
  if (!Output(now) || !Read(then)) return true;
  return then.Device != now.Device || then.Inode != now.Inode || then.Size != now.Size;
}

void DownloadState::Write(bool clean) {
  Facts now;
  if (!regular_ || !Output(now)) return;
  std::ostringstream text;
  text << kTitle << "\r\noutput " << static_cast<unsigned long long>(now.Device) << " "
       << static_cast<unsigned long long>(now.Inode) << "\r\nsize " << static_cast<long long>(now.Size) << "\r\nclean "
       << (clean ? "yes" : "no") << "\r\n";
  const std::string data = text.str();
  common::AtomicFile file(path_);
  if (file.Open() && file.Write(data.data(), data.size())) file.Commit();
}

}  // namespace kvt::stnserv

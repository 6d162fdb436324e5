// Whether a test may mount a small memory file system of its own: root, in a
// private mount namespace. A root without that right (a chroot, a container)
// cannot, and the tests of a full disk skip themselves there.
#pragma once

#include <unistd.h>

#include <filesystem>

#include "support/process.h"
#include "support/temp_dir.h"

namespace kvt::testing {

inline bool TmpfsUsable(const TempDir& dir) {
  if (geteuid() != 0) return false;
  std::filesystem::create_directory(dir / "probe");
  const RunResult r =
      Run("/usr/bin/unshare", {"-m", "/bin/sh", "-c", "mount -t tmpfs -o size=64k kvt-probe \"$0\"", dir / "probe"});
  return r.status == 0;
}

}  // namespace kvt::testing

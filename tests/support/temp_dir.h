// A temporary folder for a test: a fresh one under the system's temporary
// folder, named after the running test, removed with what is in it at the end.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace kvt::testing {

class TempDir {
 public:
  TempDir() {
    std::string name = "kvt";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
      name += std::string("-") + info->test_suite_name() + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    name.resize(std::min<std::size_t>(name.size(), 48));  // room below for socket paths (108 bytes)
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / (name + "-XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) {
      path = buf.data();
      chmod(path.c_str(), 0755);  // open to the unprivileged user of the permission tests
    } else {
      ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
    }
  }
  ~TempDir() {
    if (path.empty()) return;
    std::error_code ec;
    // A folder a test made read-only is made writable again so that it goes too.
    for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->is_directory(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ec);
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The path of a file or folder in it.
  std::string operator/(const std::string& name) const { return path + "/" + name; }

  std::string path;  // "" when it could not be created
};

}  // namespace kvt::testing

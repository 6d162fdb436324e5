// A layer uses only the layers below it: every include of a project header in
// src/ is checked against the order in layers.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kvt::testing {
namespace {

namespace fs = std::filesystem;

// Folder name -> its layer (0 at the bottom).
std::map<std::string, int> ReadLayers(std::istream& in) {
  std::map<std::string, int> layers;
  std::string line;
  int level = 0;
  while (std::getline(in, line)) {
    // Blank and "#" lines do not raise the level, so layers.txt can be spaced and commented
    // without shifting a folder.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    // Folders on one line share a level, so neither may include the other. A folder named twice
    // keeps the level of its later line.
    for (std::string folder; words >> folder;) layers[folder] = level;
    ++level;
  }
  return layers;
}

// One line per fault: an include that runs up or sideways, a folder without a layer.
std::vector<std::string> CheckIncludes(const fs::path& src, const std::map<std::string, int>& layers) {
  // Only a quoted include with a folder in its path matches: "shapefil.h" has no slash and passes.
  // The anchor at the line start keeps out includes behind "//", while blanks around "#" are
  // allowed.
  static const std::regex include(R"(^\s*#\s*include\s*"([a-z_0-9]+)/)");
  std::vector<std::string> faults;
  for (const auto& dir : fs::directory_iterator(src)) {
    if (!dir.is_directory()) continue;
    const std::string folder = dir.path().filename();
    const auto own = layers.find(folder);
    // An unlisted folder gives one fault, and its files are not read, since there is no level to
    // compare them with.
    if (own == layers.end()) {
      faults.push_back("src/" + folder + " has no layer in layers.txt");
      continue;
    }
    for (const auto& file : fs::recursive_directory_iterator(dir.path())) {
      const std::string ext = file.path().extension();
      if (ext != ".h" && ext != ".cpp") continue;
      std::ifstream in(file.path());
      int number = 0;
      for (std::string line; std::getline(in, line);) {
        ++number;
        std::smatch m;
        if (!std::regex_search(line, m, include) || m[1] == folder) continue;
        const auto used = layers.find(m[1]);
        // A folder absent from the map passes here; if it lies in src/, the outer loop reports it
        // under its own name. An equal level is a fault, so a folder at level 0 can include only
        // itself among the listed ones.
        if (used == layers.end() || used->second < own->second) continue;
        faults.push_back(fs::relative(file.path(), src.parent_path()).string() + ":" + std::to_string(number) +
                         " includes " + m[1].str() + ", which is not below " + folder);
      }
    }
  }
  return faults;
}

TEST(Layers, NoIncludeRunsUpTheLayers) {
  const fs::path root = KVT_TEST_SOURCE_DIR;
  std::ifstream order(root / "tests/layers/layers.txt");
  ASSERT_TRUE(order) << "tests/layers/layers.txt";
  const auto layers = ReadLayers(order);
  std::string faults;
  // The faults are joined into one string so that a failing run prints them all at once.
  for (const std::string& f : CheckIncludes(root / "src", layers)) faults += f + "\n";
  EXPECT_EQ(faults, "");
}

// The check itself, on a small tree: what it lets pass and what it reports.
TEST(Layers, CheckFindsUpwardAndSidewaysIncludes) {
  // The comment line does not count: base is 0, mid is 1, left and right are both 2.
  std::istringstream order("# bottom first\nbase\nmid\nleft right\n");
  const auto layers = ReadLayers(order);
  TempDir dir;
  const fs::path src = fs::path(dir.path) / "src";
  const auto put = [&](const std::string& file, const std::string& text) {
    fs::create_directories((src / file).parent_path());
    std::ofstream(src / file) << text;
  };
  put("base/a.h", "#include <vector>\n#include \"base/b.h\"\n");
  put("mid/m.cpp", "#include \"base/a.h\"\n#include \"mid/m.h\"\n#include \"shapefil.h\"\n");
  put("left/sub/l.cpp", "#include \"mid/m.h\"\n  #  include \"right/r.h\"\n");
  put("right/r.h", "// #include \"left/l.h\" is a comment\n#include \"base/a.h\"\n");
  put("base/up.cpp", "#include \"mid/m.h\"\n");
  put("other/o.cpp", "");
  auto faults = CheckIncludes(src, layers);
  // Directory iteration has no specified order, so the faults are sorted before the comparison.
  std::sort(faults.begin(), faults.end());
  const std::vector<std::string> expected = {
      "src/base/up.cpp:1 includes mid, which is not below base",
      "src/left/sub/l.cpp:2 includes right, which is not below left",
      "src/other has no layer in layers.txt",
  };
  EXPECT_EQ(faults, expected);
}

}  // namespace
}  // namespace kvt::testing

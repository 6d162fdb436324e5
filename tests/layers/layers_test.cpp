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

// The order of layers.txt: each layer's floor (0 at the bottom; a layer is a
// folder or a part of one, "folder/part") and, for a folder with ordered
// parts, its parts from the bottom up.
struct Layers {
  std::map<std::string, int> Level;
  std::map<std::string, std::vector<std::string>> Parts;
};

Layers ReadLayers(std::istream& in) {
  Layers layers;
  std::string line;
  int level = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    if (const auto colon = line.find(':'); colon != std::string::npos) {
      words.str(line.substr(colon + 1));
      auto& parts = layers.Parts[line.substr(0, colon)];
      for (std::string part; words >> part;) parts.push_back(part);
      continue;
    }
    for (std::string folder; words >> folder;) layers.Level[folder] = level;
    ++level;
  }
  return layers;
}

// One include line of a source: its path and whether it is in angle brackets.
struct Include {
  std::string Path;
  bool Angle = false;
};

bool ParseInclude(const std::string& line, Include& out) {
  static const std::regex include(R"re(^\s*#\s*include\s*([<"])([^>"]+)[>"])re");
  std::smatch m;
  if (!std::regex_search(line, m, include)) return false;
  out = {m[2].str(), m[1] == "<"};
  return true;
}

std::string Component(const std::string& path, size_t index) {
  std::istringstream parts(path);
  std::string part;
  for (size_t i = 0; i <= index; ++i)
    if (!std::getline(parts, part, '/')) return "";
  return part;
}

int PartIndex(const std::vector<std::string>& parts, const std::string& part) {
  const auto it = std::find(parts.begin(), parts.end(), part);
  return it == parts.end() ? -1 : static_cast<int>(it - parts.begin());
}

// The layer a path below src/ belongs to: its folder's part when that has a
// layer of its own, else its folder; "" for none.
std::string LayerOf(const Layers& layers, const std::string& path) {
  const std::string part = Component(path, 0) + "/" + Component(path, 1);
  if (layers.Level.count(part)) return part;
  return layers.Level.count(Component(path, 0)) ? Component(path, 0) : "";
}

// The fault of an include between two parts of one folder against their
// order, or "".
std::string PartFault(const Include& inc, const std::string& fileInFolder, const std::string& folder,
                      const Layers& layers) {
  const auto parts = layers.Parts.find(folder);
  if (parts == layers.Parts.end()) return "";
  const int own = PartIndex(parts->second, Component(fileInFolder, 1));
  const int used = PartIndex(parts->second, Component(inc.Path, 1));
  if (own < 0 || used <= own) return "";
  return "includes " + folder + "/" + parts->second[used] + ", which is not below " + folder + "/" + parts->second[own];
}

// What is wrong with one include of a file in src/<folder>/ (fileInFolder is
// the file's path below src/), or "" when nothing is.
std::string IncludeFault(const Include& inc, const fs::path& file, const std::string& fileInFolder,
                         const std::string& folder, const Layers& layers) {
  const std::string used = inc.Path.find('/') == std::string::npos ? "" : LayerOf(layers, inc.Path);
  const bool project = !used.empty();
  static const std::regex dots(R"((^|/)\.\.?/)");
  if (std::regex_search(inc.Path, dots)) return "includes " + inc.Path + " by a relative path";
  if (inc.Angle) return project ? "includes " + inc.Path + " in angle brackets" : "";
  if (!project) return fs::exists(file.parent_path() / inc.Path) ? "includes " + inc.Path + " by a relative path" : "";
  if (Component(inc.Path, 0) == folder)
    if (std::string fault = PartFault(inc, fileInFolder, folder, layers); !fault.empty()) return fault;
  const std::string own = LayerOf(layers, fileInFolder);
  if (used == own || layers.Level.at(used) < layers.Level.at(own)) return "";
  return "includes " + used + ", which is not below " + own;
}

// One line per fault: an include that runs up or sideways (also between the
// ordered parts of a folder), a project header in angle brackets or by a
// relative path, a folder without a layer.
std::vector<std::string> CheckIncludes(const fs::path& src, const Layers& layers) {
  std::vector<std::string> faults;
  for (const auto& dir : fs::directory_iterator(src)) {
    if (!dir.is_directory()) continue;
    const std::string folder = dir.path().filename();
    if (!layers.Level.count(folder)) {
      faults.push_back("src/" + folder + " has no layer in layers.txt");
      continue;
    }
    for (const auto& file : fs::recursive_directory_iterator(dir.path())) {
      const std::string ext = file.path().extension();
      if (ext != ".h" && ext != ".cpp") continue;
      const std::string inFolder = fs::relative(file.path(), src).string();
      std::ifstream in(file.path());
      int number = 0;
      Include inc;
      for (std::string line; std::getline(in, line);) {
        ++number;
        if (!ParseInclude(line, inc)) continue;
        const std::string fault = IncludeFault(inc, file.path(), inFolder, folder, layers);
        if (!fault.empty()) faults.push_back("src/" + inFolder + ":" + std::to_string(number) + " " + fault);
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

// The check run on a small tree of the given files under the given order;
// its faults sorted.
std::vector<std::string> FaultsOfTree(const std::string& layersText,
                                      const std::vector<std::pair<std::string, std::string>>& files) {
  std::istringstream order(layersText);
  const auto layers = ReadLayers(order);
  TempDir dir;
  const fs::path src = fs::path(dir.path) / "src";
  for (const auto& [file, text] : files) {
    fs::create_directories((src / file).parent_path());
    std::ofstream(src / file) << text;
  }
  auto faults = CheckIncludes(src, layers);
  std::sort(faults.begin(), faults.end());
  return faults;
}

// The check itself, on a small tree: what it lets pass and what it reports.
TEST(Layers, CheckFindsUpwardAndSidewaysIncludes) {
  const auto faults =
      FaultsOfTree("# bottom first\nbase\nmid\nleft right\n",
                   {
                       {"base/a.h", "#include <vector>\n#include \"base/b.h\"\n"},
                       {"mid/m.cpp", "#include \"base/a.h\"\n#include \"mid/m.h\"\n#include \"shapefil.h\"\n"},
                       {"left/sub/l.cpp", "#include \"mid/m.h\"\n  #  include \"right/r.h\"\n"},
                       {"right/r.h", "// #include \"left/l.h\" is a comment\n#include \"base/a.h\"\n"},
                       {"base/up.cpp", "#include \"mid/m.h\"\n"},
                       {"other/o.cpp", ""},
                   });
  const std::vector<std::string> expected = {
      "src/base/up.cpp:1 includes mid, which is not below base",
      "src/left/sub/l.cpp:2 includes right, which is not below left",
      "src/other has no layer in layers.txt",
  };
  EXPECT_EQ(faults, expected);
}

// The includes the compiler's search path alone would let through: angle
// brackets, relative paths, and the order of the parts inside one folder.
TEST(Layers, CheckFindsAngleRelativeAndInnerIncludes) {
  const auto faults = FaultsOfTree(
      "base\ntop\ntop: low mid high\n",
      {
          {"base/a.h", "#include <top/low/l.h>\n#include <sys/stat.h>\n#include \"../top/low/l.h\"\n"},
          {"base/b.cpp", "#include \"a.h\"\n#include \"base/./a.h\"\n#include \"base/a.h\"\n"},
          {"top/low/l.h", "#include \"top/mid/m.h\"\n#include \"base/a.h\"\n"},
          {"top/mid/m.h", "#include \"top/low/l.h\"\n#include \"top/high/h.h\"\n"},
          {"top/high/h.h", "#include \"top/mid/m.h\"\n#include \"top/low/l.h\"\n#include \"top/other/o.h\"\n"},
          {"top/main.cpp", "#include \"top/high/h.h\"\n#include \"low/l.h\"\n"},
      });
  const std::vector<std::string> expected = {
      "src/base/a.h:1 includes top/low/l.h in angle brackets",
      "src/base/a.h:3 includes ../top/low/l.h by a relative path",
      "src/base/b.cpp:1 includes a.h by a relative path",
      "src/base/b.cpp:2 includes base/./a.h by a relative path",
      "src/top/low/l.h:1 includes top/mid, which is not below top/low",
      "src/top/main.cpp:2 includes low/l.h by a relative path",
      "src/top/mid/m.h:2 includes top/high, which is not below top/mid",
  };
  EXPECT_EQ(faults, expected);
}

// A part of a folder with a layer of its own stands apart from its folder:
// it may be used from below the folder and uses only what is below itself.
TEST(Layers, CheckTakesAPartWithItsOwnLayerApart) {
  const auto faults =
      FaultsOfTree("top/low\nside\ntop\n", {
                                               {"side/s.cpp", "#include \"top/low/l.h\"\n#include \"top/mid/m.h\"\n"},
                                               {"top/low/l.h", "#include \"side/s.h\"\n#include \"top/low/k.h\"\n"},
                                               {"top/mid/m.h", "#include \"top/low/l.h\"\n#include \"side/s.h\"\n"},
                                           });
  const std::vector<std::string> expected = {
      "src/side/s.cpp:2 includes top, which is not below side",
      "src/top/low/l.h:1 includes side, which is not below top/low",
  };
  EXPECT_EQ(faults, expected);
}

}  // namespace
}  // namespace kvt::testing

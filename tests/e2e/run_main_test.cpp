// scripts/run-main.sh as the user sees it: each step is told as it starts and
// the build's own progress shows. The script runs in a copy of the scripts
// folder whose package check and main job only say that they ran, with a
// cmake on the PATH that prints a build's progress lines, so no real build
// or installation happens.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "e2e_rig.h"

namespace kvt::e2e {
namespace {

namespace fs = std::filesystem;

void Script(const fs::path& path, const std::string& body) {
  Spit(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
}

TEST(RunMain, TellsEachStepAndShowsTheBuildsProgress) {
  TempDir dir;
  const fs::path tree = dir / "tree", tools = dir / "tools";
  fs::create_directories(tree / "scripts");
  fs::create_directories(tools);
  fs::copy_file(fs::path(KVT_TEST_SOURCE_DIR) / "scripts/run-main.sh", tree / "scripts/run-main.sh");
  Script(tree / "scripts/install-deps.sh", "echo packages checked\n");
  Script(tree / "scripts/main-job.sh", "echo main job \"$1\" \"$2\"\n");
  Script(tools / "cmake",
         "case \"$1\" in --build) echo '[ 50%] Building CXX object demo.o'; echo '[100%] Built target demo';;\n"
         "*) echo '-- Configuring done';; esac\n");
  RunOptions o;
  o.env = {{"PATH", tools.string() + ":/usr/bin:/bin"}, {"KVT_JOBS", "3"}};
  const RunResult r = testing::Run("/bin/bash", {tree / "scripts/run-main.sh"}, o);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const char* inOrder[] = {
      "] checking the Debian packages",    "packages checked",
      "] configuring the build in build/", "] building the programs and the tests with 3 parallel jobs",
      "[ 50%] Building CXX object demo.o", "[100%] Built target demo",
      "] built; running the main job",
  };
  std::size_t at = 0;
  for (const char* text : inOrder) {
    const std::size_t found = r.out.find(text, at);
    ASSERT_NE(found, std::string::npos) << text << " after position " << at << " in\n" << r.out;
    at = found;
  }
  EXPECT_NE(r.out.find("main job " + (tree / "build/bin").string() + " " + (tree / "build/main-job").string()),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Configuring done"), std::string::npos) << "the configure step stays quiet";
}

// The README's two commands build in folders of their own: run-main.sh's
// build and the test run's never configure the same folder, so running one
// after the other rebuilds nothing of the other's.
TEST(RunMain, TheTwoCommandsBuildInFoldersOfTheirOwn) {
  TempDir dir;
  const fs::path tree = dir / "tree", tools = dir / "tools";
  fs::create_directories(tree / "scripts");
  fs::create_directories(tools);
  for (const char* script : {"run-main.sh", "test-all.sh"})
    fs::copy_file(fs::path(KVT_TEST_SOURCE_DIR) / "scripts" / script, tree / "scripts" / script);
  for (const char* stub :
       {"install-deps.sh", "main-job.sh", "check-format.sh", "test-package.sh", "test-netserial.sh", "fuzz.sh"})
    Script(tree / "scripts" / stub, "exit 0\n");
  Spit(tree / "scripts/check-tools.py", "");
  // cmake notes the folder of each configure (-B) it is asked for.
  Script(tools / "cmake", "while [ $# -gt 0 ]; do [ \"$1\" = -B ] && echo \"$2\" >>\"$KVT_FOLDERS\"; shift; done\n");
  Script(tools / "ctest", "exit 0\n");
  RunOptions o;
  std::map<std::string, std::string> folders;
  for (const char* script : {"run-main.sh", "test-all.sh"}) {
    const fs::path log = dir / (std::string(script) + ".folders");
    o.env = {{"PATH", tools.string() + ":/usr/bin:/bin"}, {"KVT_FOLDERS", log}};
    const RunResult r = testing::Run("/bin/bash", {tree / "scripts" / script}, o);
    ASSERT_EQ(r.status, 0) << script << r.out << r.err;
    folders[script] = Slurp(log);
  }
  EXPECT_EQ(folders["run-main.sh"], "build\n");
  std::istringstream tested(folders["test-all.sh"]);
  int count = 0;
  for (std::string folder; std::getline(tested, folder); ++count) EXPECT_NE(folder, "build") << folders["test-all.sh"];
  EXPECT_GE(count, 2) << folders["test-all.sh"];
}

}  // namespace
}  // namespace kvt::e2e

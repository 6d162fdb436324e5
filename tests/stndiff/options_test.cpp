// stndiff's command lines: the suite's options, /q alone, --format, files
// (absolute paths too), and the combinations it refuses.
#include "stndiff/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvt::stndiff {
namespace {

// Feeds command lines to ParseOptions and checks whether each is accepted and what it sets. A Line
// pairs the arguments with the expected outcome; for a refused one the remaining fields keep their
// defaults and are not looked at. The second test follows numeric options into the link settings.
struct Line {
  std::vector<const char*> args;
  bool ok;
  int files = 0;
  bool port = false;
  bool quiet = false;
  OutputFormat format = OutputFormat::Text;
};

TEST(Options, CommandLines) {
  using F = OutputFormat;
  // Without a port exactly two files are needed; with one, at most one file. /n:0 counts as no
  // port, so it takes two files. A bare /q means quiet, while /q:3 sets the interrupt and leaves
  // quiet off. After "--" even /x is a file.
  const Line lines[] = {
      {{"a.dat", "b.dat"}, true, 2, false, false, F::Text},
      {{"/srv/a.dat", "/tmp/b.dat"}, true, 2, false, false, F::Text},
      {{"/n:1", "a.dat"}, true, 1, true, false, F::Text},
      {{"-N:2"}, true, 0, true, false, F::Text},
      {{"/n:1", "/q", "a.dat"}, true, 1, true, true, F::Text},
      {{"-q", "--format", "csv", "a", "b"}, true, 2, false, true, F::Csv},
      {{"--format=json", "/n:1", "/q:3", "a"}, true, 1, true, false, F::Json},
      {{"/n:0", "a", "b"}, true, 2, false, false, F::Text},
      {{"--", "/x", "b"}, true, 2, false, false, F::Text},
      {{"a.dat"}, false},
      {{"a", "b", "c"}, false},
      {{"/n:1", "a", "b"}, false},
      {{"/n:5", "a"}, false},
      {{"/q:2", "a", "b"}, false},
      {{"/o:x", "a", "b"}, false},
      {{"/?"}, false},
      {{"--format", "xml", "a", "b"}, false},
      {{"--format"}, false},
      {{}, false},
  };
  for (const Line& l : lines) {
    std::vector<const char*> argv = {"stndiff"};
    argv.insert(argv.end(), l.args.begin(), l.args.end());
    Options o;
    std::string shown;
    for (const char* a : l.args) shown += std::string(a) + " ";
    // Fatal, because the fields compared below mean nothing if the outcome itself is wrong.
    ASSERT_EQ(ParseOptions(static_cast<int>(argv.size()), argv.data(), o), l.ok) << shown;
    if (!l.ok) continue;
    EXPECT_EQ(static_cast<int>(o.Files.size()), l.files) << shown;
    EXPECT_EQ(o.WithPort(), l.port) << shown;
    EXPECT_EQ(o.Quiet, l.quiet) << shown;
    EXPECT_EQ(o.Format, l.format) << shown;
  }
}

TEST(Options, PortAndInterruptGoToTheLinkSettings) {
  const char* argv[] = {"stndiff", "/n:3", "/q:4", "/r:5", "/s:9600", "a"};
  Options o;
  ASSERT_TRUE(ParseOptions(6, argv, o));
  // Ports are numbered from 1 on the command line and from 0 in the settings, so /n:3 gives index
  // 2.
  EXPECT_EQ(o.Opts.PortIndex, 2);
  EXPECT_EQ(o.Opts.Irq, 4);
  EXPECT_EQ(o.Opts.Retries, 5);
  EXPECT_EQ(o.Opts.Speed, 9600);
  EXPECT_FALSE(o.Quiet);
}

}  // namespace
}  // namespace kvt::stndiff

// Reading a dBASE file back through a reader that is not ours (dbfread under
// the system's Python).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace kvt::testing {

struct DbfField {
  std::string Name;
  char Type = 0;
  int Length = 0;
};

struct DbfContents {
  bool Ok = false;
  int HeaderRecords = -1;
  int Year = 0, Month = 0, Day = 0;  // date of last update, year since 1900
  int LanguageDriver = 0;
  std::vector<DbfField> Fields;
  std::vector<std::vector<std::string>> Records;  // field texts as stored (CP866 bytes)
};

inline std::string FromHex(const std::string& hex) {
  std::string out;
  if (hex == "-") return out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// The repository root: from the test environment, else as configured.
inline std::string SourceDir() { return KVT_TEST_SOURCE_DIR; }

inline DbfContents ReadWithDbfread(const std::string& path) {
  DbfContents c;
  std::string cmd = "/usr/bin/python3 '" + SourceDir() + "/tests/support/read_dbf.py' '" + path + "'";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return c;
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  c.Ok = pclose(p) == 0;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string tag;
    in >> tag;
    if (tag == "H") {
      in >> c.HeaderRecords >> c.Year >> c.Month >> c.Day >> c.LanguageDriver;
    } else if (tag == "F") {
      DbfField f;
      in >> f.Name >> f.Type >> f.Length;
      c.Fields.push_back(f);
    } else if (tag == "R") {
      std::vector<std::string> rec;
      for (std::string hex; in >> hex;) rec.push_back(FromHex(hex));
      c.Records.push_back(rec);
    }
  }
  return c;
}

// A record's field texts as one text, each followed by '|'.
inline std::string JoinFields(const std::vector<std::string>& fields) {
  std::string joined;
  for (const std::string& f : fields) joined += f + "|";
  return joined;
}

// A call database's records, each as JoinFields makes it; the file must read
// back whole, with a header that counts every row.
inline std::vector<std::string> JoinedRecords(const std::string& path) {
  const DbfContents c = ReadWithDbfread(path);
  EXPECT_TRUE(c.Ok) << path;
  EXPECT_EQ(c.HeaderRecords, static_cast<int>(c.Records.size())) << path;
  std::vector<std::string> out;
  for (const auto& fields : c.Records) out.push_back(JoinFields(fields));
  return out;
}

}  // namespace kvt::testing

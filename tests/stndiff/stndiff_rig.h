// Sides for the comparison's tests: the virtual exchange's tables as the
// programming program saved them for each software version, read back from
// those parameter files, and the differences as the text lines they print.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "stndiff/compare.h"
#include "stndiff/output.h"
#include "stndiff/side.h"
#include "tables/param_file.h"
#include "text/cp866.h"

namespace kvt::stndiff {

inline std::string GoldenFile(const char* version) {
  return std::string(KVT_TEST_SOURCE_DIR) + "/tests/e2e/data/stnprog/v" + version + ".dat";
}

// A side read from the parameter file of the exchange of that version.
inline void ReadGolden(const char* version, Side& side) {
  const FileOutcome r = ReadParamSide(GoldenFile(version), side, nullptr);
  ASSERT_EQ(r.Code, 0) << version << " line " << r.LineNo;
}

// The printed lines of the differences (UTF-8), without the summary.
inline std::vector<std::string> Lines(const Differences& diffs) {
  std::vector<std::string> out;
  const std::string text = RenderText(diffs);
  std::size_t at = 0;
  for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    out.push_back(text.substr(at, nl - at));
  if (!out.empty()) out.pop_back();
  return out;
}

inline std::vector<std::string> Between(const Side& a, const Side& b) { return Lines(Compare(a, b, true)); }

// The tables written to a parameter file's text and read back into `back`
// (its column lists as the caller set them); the reader's code.
inline int ReadBack(const stnprog::Tables& t, const stnprog::StationEnv& env, stnprog::Tables& back) {
  std::string text = stnprog::RenderParamFile(t, env);
  std::FILE* f = fmemopen(text.data(), text.size(), "rb");
  if (!f) return -1;
  stnprog::StationEnv read;
  const int code = stnprog::ReadParams(f, back, read, [] { return true; }).Code;
  std::fclose(f);
  return code;
}

}  // namespace kvt::stndiff

#include "stndiff/side.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "common/dos_path.h"
#include "stndiff/labels.h"
#include "stnprog/tables/param_file.h"
#include "stnprog/tables/param_lines.h"
#include "stnprog/tables/progress.h"
#include "stnprog/tables/station_transfer.h"
#include "stnprog/tables/table_labels.h"

namespace kvt::stndiff {

namespace {

using stnprog::StationEnv;

// The sections every complete file holds, with the title of their table.
// (Direction tables, external-number groups and phonebooks without a number
// are not written at all, so their absence tells nothing.)
struct Required {
  int Tt;
  const char* Title;
};
const Required kRequired[] = {
    {1, stnprog::kVrTitle}, {2, stnprog::kPraTitle}, {3, stnprog::kSlTitle}, {5, stnprog::kAlTitle}};

std::vector<std::pair<int, int>> SectionsOf(std::FILE* file) {
  std::vector<std::pair<int, int>> found;
  stnprog::LineReader in(file);
  while (in.FindSection() == stnprog::kAtSection) {
    found.emplace_back(in.Section(), in.Part());
    if (in.ReadLine() < stnprog::kAtSection) break;  // the end, or a read error
  }
  return found;
}

std::vector<std::string> MissingTables(std::FILE* file) {
  std::rewind(file);
  const std::vector<std::pair<int, int>> found = SectionsOf(file);
  std::vector<std::string> missing;
  for (const Required& r : kRequired) {
    bool present = false;
    for (const auto& [tt, ppp] : found) present = present || (tt == r.Tt && ppp == 0);
    if (!present) missing.push_back(TitleName(r.Title));
  }
  return missing;
}

// The city-number file in the folder of a parameter file (DOS names).
std::string CityFileBeside(const std::string& dosName) {
  const std::size_t slash = dosName.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? "" : dosName.substr(0, slash + 1);
  const std::string city = stnprog::SlTbl::kCityFile;
  return folder + city.substr(city.find_last_of('\\') + 1);
}

void TakeVersionRules(StationEnv& env) {
  env.VerNum = stnprog::VersionValue(env.Version);
  env.VerMajor = static_cast<int>(env.VerNum);
}

}  // namespace

Side::Side() : T(std::make_unique<stnprog::Tables>()) {}

StationEnv FilesOnlyEnv() { return StationEnv{}; }

const char* const kShortHeaderVersion = "10.x";

FileOutcome ReadParamSide(const std::string& dosName, Side& side, const StationEnv* exchange) {
  side.Name = dosName;
  std::FILE* file = std::fopen(common::ResolveDosPath(dosName).c_str(), "rb");
  if (!file) return {32, 0};
  StationEnv env = exchange ? *exchange : FilesOnlyEnv();
  env.Version.clear();  // a short header leaves it so: a file of version 10.x
  const stnprog::ReadOutcome r = stnprog::ReadParams(file, *side.T, env, [&] {
    if (env.Version.empty()) env.Version = kShortHeaderVersion;
    side.FileHeader = env;
    if (exchange) env = *exchange;
    return true;
  });
  if (r.Code == 0) side.Missing = MissingTables(file);
  std::fclose(file);
  if (r.Code != 0) return {r.Code, r.LineNo};
  if (!exchange) TakeVersionRules(env);
  side.Env = env;
  side.T->sl.Rows = std::clamp(env.Trunks, 0, stnprog::SlTbl::kRows);
  const std::string city = CityFileBeside(dosName);
  if (!exchange && common::FileExists(city)) {
    side.T->sl.LoadCityNumbers(city);
    side.HasCity = true;
  }
  return {0, r.LineNo};
}

void TakeExchangeSteps(Side& file, const Side& exchange) {
  for (int r = 0; r < stnprog::VrTbl::kRows; ++r) {
    file.T->vr.Unit[r] = exchange.T->vr.Unit[r];
    file.T->vr.Default[r] = exchange.T->vr.Default[r];
  }
}

int ReadExchangeSide(link::StationLink& link, Side& side) {
  side.FromExchange = true;
  StationEnv env = stnprog::LinkEnv(link, 0, 0);
  TakeVersionRules(env);
  side.Env = env;
  side.FileHeader = env;
  side.T->sl.Rows = std::clamp(env.Trunks, 0, stnprog::SlTbl::kRows);
  stnprog::NoProgress progress;
  return stnprog::ReadStationTables(link, *side.T, env, progress, nullptr);
}

}  // namespace kvt::stndiff

#include "stndiff/side.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "common/dos_path.h"
#include "common/open_no_wait.h"
#include "stndiff/labels.h"
#include "tables/param_file.h"
#include "tables/param_lines.h"
#include "tables/progress.h"
#include "tables/station_transfer.h"
#include "tables/table_labels.h"
#include "text/cp866.h"

namespace kvt::stndiff {

namespace {

using stnprog::StationEnv;

// The sections every complete file holds, with the title of their table.
// (Direction tables, external-number groups and phonebooks without a number
// are not written at all, so their absence tells nothing.)
// Each has a line a row: the timers', the forwarding's and the extension
// settings' a line for each of the header's extensions, the trunk lines' one
// for each trunk line.
struct Required {
  int Tt;
  const char* Title;
  int (*Rows)(const StationEnv& header);
};
const Required kRequired[] = {{1, stnprog::kVrTitle, [](const StationEnv&) { return int{stnprog::VrTbl::kRows}; }},
                              {2, stnprog::kPraTitle, [](const StationEnv& h) { return h.Extensions; }},
                              {3, stnprog::kSlTitle, [](const StationEnv& h) { return h.Trunks; }},
                              {5, stnprog::kAlTitle, [](const StationEnv& h) { return h.Extensions; }}};

// A section of the file: its number, part and significant lines.
struct Section {
  int Tt, Ppp, Lines;
};

std::vector<Section> SectionsOf(std::FILE* file) {
  std::vector<Section> found;
  stnprog::LineReader in(file);
  while (in.FindSection() == stnprog::kAtSection) {
    found.push_back({in.Section(), in.Part(), 0});
    int r;
    while ((r = in.ReadLine()) >= 0) ++found.back().Lines;
    if (r != stnprog::kAtSection) break;  // the end, or a read error
  }
  return found;
}

// The tables whose section the file lacks, and those whose section is short.
void TellSections(std::FILE* file, Side& side) {
  std::rewind(file);
  const std::vector<Section> found = SectionsOf(file);
  for (const Required& r : kRequired) {
    int lines = -1;
    for (const Section& s : found)
      if (s.Tt == r.Tt && s.Ppp == 0) lines = std::max(lines, s.Lines);
    const int wanted = r.Rows(side.FileHeader);
    if (lines < 0)
      side.Missing.push_back(TitleName(r.Title));
    else if (lines < wanted)
      side.Cut.push_back({TitleName(r.Title), lines, wanted});
  }
}

std::string OpenReason(int error) {
  switch (error) {
    case ENOENT: return "нет такого файла"_cp;
    case EACCES:
    case EPERM: return "нет права на чтение"_cp;
    case EINVAL: return "не обычный файл"_cp;
    default: return text::FromUtf8(std::strerror(error));
  }
}

// The city-number file in the folder of a parameter file (DOS names).
std::string CityFileBeside(const std::string& dosName) {
  // With no separator the folder is empty and the bare city name is used. A kCityFile without a
  // backslash is kept whole, as npos + 1 wraps to 0.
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

FileOutcome CheckParamFile(const std::string& dosName) {
  std::FILE* file = common::OpenRegularFile(common::ResolveDosPath(dosName), "rb");
  if (!file) return {32, 0, OpenReason(errno)};
  std::fclose(file);
  return {};
}

FileOutcome ReadParamSide(const std::string& dosName, Side& side, const StationEnv* exchange) {
  side.Name = dosName;
  std::FILE* file = common::OpenRegularFile(common::ResolveDosPath(dosName), "rb");
  if (!file) return {32, 0, OpenReason(errno)};
  StationEnv env = exchange ? *exchange : FilesOnlyEnv();
  env.Version.clear();  // a short header leaves it so: a file of version 10.x
  const stnprog::ReadOutcome r = stnprog::ReadParams(file, *side.T, env, [&] {
    if (env.Version.empty()) env.Version = kShortHeaderVersion;
    side.FileHeader = env;
    side.HeaderRead = true;
    if (exchange) env = *exchange;
    return true;
  });
  if (r.Code == 0) TellSections(file, side);
  std::fclose(file);
  if (r.Code != 0) return {r.Code, r.LineNo, ""};
  if (!exchange) TakeVersionRules(env);
  side.Env = env;
  side.T->sl.Rows = std::clamp(env.Trunks, 0, stnprog::SlTbl::kRows);
  const std::string city = CityFileBeside(dosName);
  if (!exchange && common::FileExists(city)) {
    side.T->sl.LoadCityNumbers(city);
    side.HasCity = true;
  }
  return {0, r.LineNo, ""};
}

void TakeExchangeSteps(Side& file, const Side& exchange) {
  for (const stnprog::TimerColumn& c : file.T->vr.Columns)
    if (c.Record.Request == stnprog::VrTbl::kUnitsRequest)
      for (int r = 0; r < stnprog::VrTbl::kRows; ++r)
        c.Field.SetValue(file.T->vr.Row[r], c.Field.GetValue(exchange.T->vr.Row[r]));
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

/*
 * Saves the exchange's contents as a header followed by tagged lines, and reads them back.
 * SaveState walks the core's clock, number tables, blocks and records in that order and replaces
 * the old file only once the new one is written in full. LoadState takes the tags in any order,
 * gathers the values in locals and hands them to the core at the end, so a bad line halfway leaves
 * the core as it was.
 */
#include "sim/sim_state.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kvt::sim {

namespace {

constexpr const char* kHeader = "stnsim-state 1";

}  // namespace

bool SaveState(const std::string& path, SimCore& core) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    f << kHeader << "\r\n";
    f << "clock " << core.ClockOffset() << "\r\n";
    for (int k = 0; k < StationTables::kStations; ++k)
      f << "numbers " << k << ' ' << HexLine(core.Tables().Numbers(k)) << "\r\n";
    for (const auto& [code, block] : core.Tables().Blocks()) {
      char tag[16];
      std::snprintf(tag, sizeof tag, "table %02X ", code);
      f << tag << HexLine(block) << "\r\n";
    }
    for (const Record& r : core.Records()) f << "record " << HexLine(r) << "\r\n";
    f.flush();
    // The flush brings out write errors such as a full disk here, before the rename, so a failed
    // save leaves the previous file at the path.
    if (!f) return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

StateLoad LoadState(const std::string& path, SimCore& core) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return StateLoad::Missing;
  std::string line;
  // Only the start is compared, because getline leaves the \r of the line end in place.
  if (!std::getline(f, line) || line.rfind(kHeader, 0) != 0) return StateLoad::Bad;

  int64_t clock = 0;
  Bytes numbers[StationTables::kStations];
  std::map<uint8_t, Bytes> blocks;
  RecordBuffer records;
  while (std::getline(f, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::istringstream in(line);
    std::string tag;
    in >> tag;
    std::string rest;
    Bytes bytes;
    if (tag == "clock") {
      if (!(in >> clock)) return StateLoad::Bad;
    } else if (tag == "numbers") {
      int k = -1;
      in >> k;
      std::getline(in, rest);
      if (k < 0 || k >= StationTables::kStations || !ParseHexLine(rest, bytes)) return StateLoad::Bad;
      numbers[k] = bytes;
    } else if (tag == "table") {
      std::string code;
      in >> code;
      std::getline(in, rest);
      char* end = nullptr;
      // The whole code must be hexadecimal and fit one byte: "0A" gives 10, while "1G" stops at
      // the G and is refused.
      const long c = std::strtol(code.c_str(), &end, 16);
      if (code.empty() || *end != 0 || c < 0 || c > 0xFF || !ParseHexLine(rest, bytes)) return StateLoad::Bad;
      blocks[static_cast<uint8_t>(c)] = bytes;
    } else if (tag == "record") {
      std::getline(in, rest);
      if (!ParseHexLine(rest, bytes) || bytes.empty()) return StateLoad::Bad;
      records.push_back(bytes);
    } else {
      return StateLoad::Bad;
    }
  }
  core.SetClockOffset(clock);
  for (int k = 0; k < StationTables::kStations; ++k) core.Tables().Numbers(k) = numbers[k];
  for (auto& [code, block] : blocks) core.Tables().Blocks()[code] = block;
  core.Records() = std::move(records);
  return StateLoad::Loaded;
}

}  // namespace kvt::sim

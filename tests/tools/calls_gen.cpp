// calls_gen KIND MODEL STATIONS COUNT SEED DAYS FILE: appends COUNT generated
// calls of an exchange (model 1, 2 or 3 with STATIONS linked stations) to
// FILE in the form of stnserv's output KIND (1 the database, created when
// missing; 2 the listing, with its header; 3 the import text), spread over
// DAYS days up to 2024-06-30. The same arguments give the same calls.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dbase/call_db.h"
#include "dbase/database.h"
#include "link/station_time.h"
#include "sim/call_records.h"
#include "stnserv/call_record.h"
#include "stnserv/record_lines.h"

namespace {

using namespace kvt;

constexpr int kChunk = 1000;
// Day 16252 is 2024-06-30; the 1 added puts the end at the midnight after it.
constexpr int64_t kEndSeconds = (int64_t{16252} + 1) * 86400;  // 2024-07-01 from 1980-01-01

// Adds one record: AppendBlank first makes the record that the fields go into, WriteRecord stores
// it, and the first step that fails skips the rest. NOMSTA is filled only for models above 1 with
// two or more stations, PRNOM for models above 1 whatever the number of stations.
bool StoreInDatabase(dbase::Database& db, const stnserv::CallRecordText& r, uint8_t model, int stations) {
  bool ok = db.AppendBlank() && db.PutField("DATE", r.Date) && db.PutField("TIME", r.Start) &&
            db.PutField("AL", r.Extension) && db.PutField("TLF", r.Number) && db.PutField("LONG", r.Duration) &&
            db.PutField("SL", r.Trunk);
  if (model > 1 && stations >= 2) ok = ok && db.PutField("NOMSTA", r.Station);
  if (model > 1) ok = ok && db.PutField("PRNOM", r.ProgramNumber);
  return ok && db.WriteRecord();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fputs("usage: calls_gen KIND MODEL STATIONS COUNT SEED DAYS FILE\n", stderr);
    return 2;
  }
  const int kind = std::atoi(argv[1]), model = std::atoi(argv[2]), stations = std::atoi(argv[3]);
  const long count = std::atol(argv[4]), days = std::max(1L, std::atol(argv[6]));
  const uint32_t seed = static_cast<uint32_t>(std::strtoul(argv[5], nullptr, 10));
  const std::string file = argv[7];
  sim::Identity id;
  id.Model = static_cast<uint8_t>(model);
  // One bit per station from bit 0 up: 3 stations give (1 << 3) - 1 = 7.
  id.Flags = model == 1 ? 0 : static_cast<uint8_t>((1u << stations) - 1);
  const stnserv::RecordLayout layout{id.Model, static_cast<int16_t>(stations), 6, static_cast<int16_t>(kind)};

  dbase::Database db;
  std::FILE* text = nullptr;
  if (kind == 1) {
    dbase::CreateDatabase(file, dbase::CallDatabaseFields(model == 1));
    if (!db.Open(file)) return 1;
  } else {
    text = std::fopen(file.c_str(), "ab");
    if (!text) return 1;
    if (kind == 2)
      for (const std::string& line : stnserv::ListingHeader(link::ReadPcClock()))
        std::fprintf(text, "%s\r\n", line.c_str());
  }
  // Rounded up: 2500 calls take (2500 + 999) / 1000 = 3 chunks.
  const long chunks = (count + kChunk - 1) / kChunk;
  long made = 0;
  for (long c = 0; c < chunks && made < count; ++c) {
    // The time handed to the generator for this chunk; the last chunk gets kEndSeconds itself.
    // With 3 chunks over 30 days the times are 20, 10 and 0 days before it.
    const int64_t now = kEndSeconds - (chunks - 1 - c) * days * 86400 / chunks;
    for (const sim::Record& rec : sim::GenerateCallRecords(id, seed + static_cast<uint32_t>(c), kChunk, now)) {
      // Short records are not counted as calls; the second condition drops what a full last chunk
      // makes beyond count.
      if (rec.size() < 8 || made >= count) continue;  // markers
      std::vector<uint8_t> answer = rec;
      // The decoder is given no length, so zeros up to 256 bytes follow a shorter record.
      answer.resize(256, 0);
      stnserv::CallRecordText r;
      stnserv::DecodeCallRecord(answer.data(), layout, r);
      ++made;
      if (kind == 1 && !StoreInDatabase(db, r, id.Model, stations)) return 1;
      if (kind == 2) std::fprintf(text, "%s\r\n", stnserv::ListingLine(r, id.Model, stations).c_str());
      if (kind == 3) std::fprintf(text, "%s\r\n", stnserv::ImportLine(r, id.Model, stations).c_str());
    }
  }
  // Buffered output may fail only when fclose writes it out, so its result counts.
  if (text && std::fclose(text) != 0) return 1;
  return kind == 1 && !db.Close() ? 1 : 0;
}

#include "stnserv/prnom.h"

#include "common/atomic_file.h"
#include "common/dos_path.h"
#include "common/err_report.h"
#include "common/format.h"
#include "common/user_notes.h"
#include "link/protocol.h"
#include "stnserv/call_record.h"
#include "text/cp866.h"

namespace kvt::stnserv {

namespace {

bool ComFailed(Stnserv& s) {
  s.Err.SetErr(kProgramName, common::ERR_COM, "");
  return false;
}

bool WriteFailed(Stnserv& s, const common::AtomicFile& file) {
  common::TellUser(std::string(kPrnomFile) + " не записан: "_cp + file.Reason());
  s.Err.SetErr(kProgramName, common::ERR_FILE_WRITE, kPrnomFile);
  return false;
}

bool WriteLine(common::AtomicFile& file, const std::string& line) {
  return file.Write(line.data(), line.size()) && file.Write("\r\n", 2);
}

}  // namespace

int HardwareNumber(int station, int entry) {
  // Entries from 100 up are numbered above all the others: station 2, entry 99 gives 499, but
  // station 0, entry 100 gives 520 and station 1, entry 100 gives 524.
  return entry < 100 ? 200 + 100 * station + entry : 420 + 4 * station + entry;
}

std::string PrnomLine(int station, int entry, uint16_t programNumber) {
  return common::Format("%3d ", HardwareNumber(station, entry)) + FormatProgramNumber(programNumber);
}

// The list is built in a temporary file beside the old one and replaces it
// only when complete: a failure midway leaves the old list as it was.
bool WritePrnomList(Stnserv& s) {
  common::AtomicFile file(common::ResolveDosPath(kPrnomFile));
  if (!file.Open()) {
    common::TellUser("не открыть "_cp + std::string(kPrnomFile) + ": "_cp + file.Reason());
    s.Err.SetErr(kProgramName, common::ERR_FILE_OPEN, kPrnomFile);
    return false;
  }
  for (int k = 0; k < link::protocol::kLinkedStations; ++k) {
    if (!(s.StationMask & (1 << k))) continue;
    if (s.Link.SelectStation(static_cast<uint8_t>(k)) < 0) return ComFailed(s);
    const int n = s.Link.ReadNumberTable();
    if (n < 0) return ComFailed(s);
    const uint8_t* table = s.Link.Buffer();
    for (int j = 0; 2 * j < n; ++j) {
      const uint16_t entry = static_cast<uint16_t>(table[2 * j] | (2 * j + 1 < n ? table[2 * j + 1] << 8 : 0));
      if (!WriteLine(file, PrnomLine(k, j, entry))) return WriteFailed(s, file);
    }
  }
  return file.Commit() || WriteFailed(s, file);
}

}  // namespace kvt::stnserv

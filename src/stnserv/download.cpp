#include "stnserv/download.h"

#include "clock/ticks.h"
#include "common/err_report.h"
#include "dbase/database.h"
#include "stnserv/download_window.h"
#include "stnserv/prnom.h"
#include "stnserv/progress_bar.h"
#include "stnserv/record_writer.h"
#include "text/cp866.h"

namespace kvt::stnserv {

namespace {

constexpr int kEmptyBufferTicks = 20;

// The writer of the download in progress, for the exit routine.
RecordWriter* g_activeWriter = nullptr;

struct ActiveWriter {
  explicit ActiveWriter(RecordWriter* w) { g_activeWriter = w; }
  ~ActiveWriter() { g_activeWriter = nullptr; }
};

bool IsMarker(const uint8_t* answer) {
  return answer[0] == link::protocol::kMarkerByte && answer[1] == link::protocol::kMarkerByte;
}

// Opens the output; for a database of linked stations also writes the
// program-number list.
bool PrepareOutput(Stnserv& s, RecordWriter& writer) {
  if (!writer.Open()) return false;
  return s.OutputKind != OUT_DBASE || s.Link.Model <= 1 || WritePrnomList(s);
}

bool WindowFailed(Stnserv& s) {
  s.Err.SetErr(kProgramName, common::ERR_CXL, "");
  return false;
}

// The loop over the exchange's buffer; returns the count i of answers taken
// (records stored and markers passed).
int FetchLoop(Stnserv& s, RecordWriter& writer, DownloadWindow& window) {
  ProgressBar bar;
  int taken = 0;
  for (;;) {
    CallRecordText record;
    const int n = FetchAndDecode(s, taken == 0, record);
    if (n < 0) {
      s.Err.SetErr(kProgramName, common::ERR_COM, "");
      break;
    }
    if (n >= kMinRecordLength) {
      if (!writer.Store(record)) break;
      bar.Step();
      if (!window.ShowBar(bar.Text())) {
        WindowFailed(s);
        break;
      }
    } else if (s.Link.Model == 1 || n == 0) {
      break;
    }
    ++taken;
  }
  return taken;
}

}  // namespace

int FetchAndDecode(Stnserv& s, bool first, CallRecordText& out) {
  const int64_t start = clock::TicksNow();
  for (;;) {
    const int n = s.Link.FetchCallRecord(first);
    if (n < 0) return -1;
    if (n >= kMinRecordLength) {
      const RecordLayout layout{s.Link.Model, s.StationCount, s.Link.UnitSeconds, s.OutputKind};
      DecodeCallRecord(s.Link.Buffer(), layout, out);
      return n;
    }
    if (s.Link.Model == 1 || IsMarker(s.Link.Buffer())) return n;
    if (clock::TicksNow() - start >= kShortAnswerTicks) return n;
    clock::WaitTicks(kAskAgainPauseTicks);
    first = true;  // ask again without dropping anything
  }
}

void Download(Stnserv& s) {
  std::unique_ptr<RecordWriter> writer = MakeRecordWriter(s);
  ActiveWriter active(writer.get());
  DownloadWindow window;
  int taken = -1;
  if (PrepareOutput(s, *writer)) {
    ProgressBar blank;
    if (!window.Open(s.Colors.BoxGreyWhite, blank.Text()))
      WindowFailed(s);
    else if (writer->WriteHeader())
      taken = FetchLoop(s, *writer, window);
  }
  writer->Close();
  if (s.OutputKind == OUT_LISTING && taken == 0 && s.Err.Code == common::ERR_NONE) {
    s.Err.SetErr(kProgramName, common::ERR_END, "Буфер пуст"_cp);
    clock::WaitTicks(kEmptyBufferTicks);
  }
  window.Close();
}

void CloseOutputs() {
  if (g_activeWriter) g_activeWriter->Close();
  dbase::CloseAllDatabases();
}

}  // namespace kvt::stnserv

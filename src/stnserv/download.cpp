#include "stnserv/download.h"

#include "clock/ticks.h"
#include "common/err_report.h"
#include "dbase/database.h"
#include "stnserv/download_window.h"
#include "stnserv/interrupt.h"
#include "stnserv/output_lock.h"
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

// After an interruption: the answer taken last (a record stored, or a marker
// passed) is dropped with one more 0x03; the record that answer brings stays
// in the exchange for the next run.
void DropLastTaken(Stnserv& s, DownloadTally& tally) {
  const int n = s.Link.FetchCallRecord(false);
  if (n < 0) {
    s.Err.SetErr(kProgramName, common::ERR_COM, "");
    return;
  }
  if (n >= kMinRecordLength) tally.Left = DownloadTally::Buffer::NotEmpty;
  if (n == 0 && s.Link.Model == 1) tally.Left = DownloadTally::Buffer::Empty;
}

// The loop over the exchange's buffer; counts the answers taken (records
// stored and markers passed) into tally.
void FetchLoop(Stnserv& s, RecordWriter& writer, DownloadWindow& window, DownloadTally& tally) {
  ProgressBar bar;
  for (int taken = 0;; ++taken) {
    if (InterruptRequested()) {
      tally.How = DownloadTally::End::Interrupted;
      if (taken > 0) DropLastTaken(s, tally);
      return;
    }
    CallRecordText record;
    const int n = FetchAndDecode(s, taken == 0, record);
    if (n < 0) {
      s.Err.SetErr(kProgramName, common::ERR_COM, "");
      return;
    }
    if (n >= kMinRecordLength) {
      if (!writer.Store(record)) {
        tally.Left = DownloadTally::Buffer::NotEmpty;  // the record not stored stays
        return;
      }
      ++tally.Stored;
      bar.Step();
      if (!window.ShowBar(bar.Text())) {
        WindowFailed(s);
        return;
      }
    } else if (s.Link.Model == 1 || n == 0) {
      if (n == 0 && InterruptRequested()) {  // asking again was cut short
        tally.How = DownloadTally::End::Interrupted;
        return;
      }
      tally.How = DownloadTally::End::Finished;
      tally.Left = DownloadTally::Buffer::Empty;
      return;
    } else {
      ++tally.Markers;
    }
  }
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
    if (clock::TicksNow() - start >= kShortAnswerTicks || InterruptRequested()) return n;
    clock::WaitTicks(kAskAgainPauseTicks);
    first = true;  // ask again without dropping anything
  }
}

DownloadTally Download(Stnserv& s) {
  InterruptCatch interruptCatch;
  DownloadTally tally;
  OutputLock lock;
  if (!HoldOutput(s, lock)) return tally;
  std::unique_ptr<RecordWriter> writer = MakeRecordWriter(s);
  ActiveWriter active(writer.get());
  DownloadWindow window;
  if (PrepareOutput(s, *writer)) {
    ProgressBar blank;
    if (!window.Open(s.Colors.BoxGreyWhite, blank.Text()))
      WindowFailed(s);
    else if (writer->WriteHeader())
      FetchLoop(s, *writer, window, tally);
  }
  writer->Close();
  const bool emptyAtOnce = tally.Stored + tally.Markers == 0;
  if (s.OutputKind == OUT_LISTING && tally.How == DownloadTally::End::Finished && emptyAtOnce) {
    s.Err.SetErr(kProgramName, common::ERR_END, "Буфер пуст"_cp);
    clock::WaitTicks(kEmptyBufferTicks);
  }
  window.Close();
  return tally;
}

void CloseOutputs() {
  if (g_activeWriter) g_activeWriter->Close();
  dbase::CloseAllDatabases();
}

}  // namespace kvt::stnserv

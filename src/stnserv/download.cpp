#include "stnserv/download.h"

#include "clock/ticks.h"
#include "common/dos_path.h"
#include "common/err_report.h"
#include "dbase/database.h"
#include "stnserv/download_state.h"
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

bool IsMarker(const uint8_t* answer) { return answer[0] == 0xFF && answer[1] == 0xFF; }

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

// What the loop did: answers taken (records stored or passed, markers), and
// whether the exchange may still hold the output's last record (stored by
// this run, or by a killed one before it).
struct LoopResult {
  int Taken = 0;
  bool Pending = false;
};

// The loop over the exchange's buffer. With checkFirst (the last download
// may have been killed after storing its record and before the request
// that drops it) a first record equal to the output's last one is that
// record: it is not stored again, and the next request drops it as usual.
LoopResult FetchLoop(Stnserv& s, RecordWriter& writer, DownloadWindow& window, bool checkFirst) {
  ProgressBar bar;
  LoopResult r;
  r.Pending = checkFirst;  // until the first answer shows otherwise
  for (;;) {
    CallRecordText record;
    const bool first = r.Taken == 0;
    const int n = FetchAndDecode(s, first, record);
    if (n < 0) {
      s.Err.SetErr(kProgramName, common::ERR_COM, "");
      break;
    }
    // A 03 dropped the record stored before it; a first record shows where
    // the buffer starts, past any record a killed run left there.
    if (!first || n >= kMinRecordLength) r.Pending = false;
    if (n >= kMinRecordLength) {
      if (first && checkFirst && writer.SameAsLastStored(record)) {
        r.Pending = true;
        ++r.Taken;
        continue;
      }
      if (!writer.Store(record)) break;
      r.Pending = true;
      bar.Step();
      if (!window.ShowBar(bar.Text())) {
        WindowFailed(s);
        break;
      }
    } else if (s.Link.Model == 1 || n == 0) {
      break;
    }
    ++r.Taken;
  }
  return r;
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
  LoopResult loop{-1, false};
  std::unique_ptr<DownloadState> state;
  if (PrepareOutput(s, *writer)) {
    state = std::make_unique<DownloadState>(common::ResolveDosPath(s.OutName));
    const bool checkFirst = state->MayEndWithPendingRecord();
    state->MarkStarted(checkFirst);
    ProgressBar blank;
    if (!window.Open(s.Colors.BoxGreyWhite, blank.Text()))
      WindowFailed(s);
    else if (writer->WriteHeader())
      loop = FetchLoop(s, *writer, window, checkFirst);
  }
  writer->Close();
  if (state && !loop.Pending) state->MarkEnded();
  const int taken = loop.Taken;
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

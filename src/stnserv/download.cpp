#include "stnserv/download.h"

#include <algorithm>
#include <vector>

#include "clock/ticks.h"
#include "common/dos_path.h"
#include "common/err_report.h"
#include "stnserv/download_state.h"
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
// Times in a row the answer taken last may come again before the line
// counts as failed.
constexpr int kMostComingAgain = 3;

// Makes the writer the program's download in progress while it lives.
struct ActiveWriter {
  ActiveWriter(Stnserv& s, RecordWriter* w) : s_(s) { s_.ActiveWriter = w; }
  ~ActiveWriter() { s_.ActiveWriter = nullptr; }
  ActiveWriter(const ActiveWriter&) = delete;
  ActiveWriter& operator=(const ActiveWriter&) = delete;

 private:
  Stnserv& s_;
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

// The answer taken last (a record stored or passed, a marker), to know it
// again when a 03 had to be repeated as 02 and brings it once more: that 03
// never reached the exchange, which still holds the answer.
class LastTaken {
 public:
  void Keep(const uint8_t* answer, int n) { bytes_.assign(answer, answer + n); }
  bool ComesAgain(const link::StationLink& link, int n) const {
    return link.AnswerRepeated() && n > 0 && static_cast<std::size_t>(n) == bytes_.size() &&
           std::equal(bytes_.begin(), bytes_.end(), link.Buffer());
  }

 private:
  std::vector<uint8_t> bytes_;
};

// After an interruption: the answer taken last (a record stored, or a marker
// passed) is dropped with one more 0x03; the record that answer brings stays
// in the exchange for the next run. False when it may not have been dropped.
bool DropLastTaken(Stnserv& s, const LastTaken& last, DownloadTally& tally) {
  const int n = s.Link.FetchCallRecord(false);
  if (n < 0) {
    s.Err.SetErr(kProgramName, common::ERR_COM, "");
    return false;
  }
  if (n >= kMinRecordLength) tally.Left = DownloadTally::Buffer::NotEmpty;
  if (n == 0 && s.Link.Model == 1) tally.Left = DownloadTally::Buffer::Empty;
  return !last.ComesAgain(s.Link, n);
}

// What the loop did beside the tally: the answers taken (records stored or
// passed, markers), and whether the exchange may still hold the output's
// last record (stored by this run, or by a killed one before it).
struct LoopEnd {
  int Taken = 0;
  bool Pending = false;
};

// The loop over the exchange's buffer; counts the records stored and the
// markers passed into tally. With checkFirst (the last download may have
// been killed after storing its record and before the request that drops
// it) a first record equal to the output's last one is that record: it is
// not stored again, and the next request drops it as usual. An answer that
// comes again after a repeated 03 is passed over the same way.
LoopEnd FetchLoop(Stnserv& s, RecordWriter& writer, DownloadWindow& window, DownloadTally& tally, bool checkFirst) {
  ProgressBar bar;
  LoopEnd r;
  LastTaken last;
  int again = 0;           // answers in a row that came again
  r.Pending = checkFirst;  // until an answer shows otherwise
  for (;; ++r.Taken) {
    if (InterruptRequested()) {
      tally.How = DownloadTally::End::Interrupted;
      if (r.Taken > 0 && DropLastTaken(s, last, tally)) r.Pending = false;
      return r;
    }
    CallRecordText record;
    const bool first = r.Taken == 0;
    if (tally.Left == DownloadTally::Buffer::Untouched) tally.Left = DownloadTally::Buffer::Unknown;
    const int n = FetchAndDecode(s, first, record);
    if (n < 0) {
      s.Err.SetErr(kProgramName, common::ERR_COM, "");
      return r;
    }
    if (!first && last.ComesAgain(s.Link, n)) {  // still held; the next 03 drops it
      if (++again <= kMostComingAgain) continue;
      s.Err.SetErr(kProgramName, common::ERR_COM, "");  // the exchange gets no 03
      return r;
    }
    again = 0;
    // A 03 dropped the answer taken before it; a first record shows where
    // the buffer starts, past any record a killed run left there.
    if (!first || n >= kMinRecordLength) r.Pending = false;
    if (n > 0) last.Keep(s.Link.Buffer(), n);
    if (n >= kMinRecordLength) {
      if (first && checkFirst && writer.SameAsLastStored(record)) {
        r.Pending = true;
        continue;
      }
      if (!writer.Store(record)) {
        tally.Left = DownloadTally::Buffer::NotEmpty;  // the record not stored stays
        return r;
      }
      r.Pending = true;
      ++tally.Stored;
      bar.Step();
      if (!window.ShowBar(bar.Text())) {
        WindowFailed(s);
        return r;
      }
    } else if (s.Link.Model == 1 || n == 0) {
      if (n == 0 && InterruptRequested()) {  // asking again was cut short
        tally.How = DownloadTally::End::Interrupted;
        return r;
      }
      tally.How = DownloadTally::End::Finished;
      tally.Left = DownloadTally::Buffer::Empty;
      r.Pending = false;  // an empty buffer holds nothing of the output's
      return r;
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
  ActiveWriter active(s, writer.get());
  DownloadWindow window;
  LoopEnd loop;
  std::unique_ptr<DownloadState> state;
  if (PrepareOutput(s, *writer)) {
    state = std::make_unique<DownloadState>(common::ResolveDosPath(s.OutName));
    const bool checkFirst = state->MayEndWithPendingRecord();
    state->MarkStarted(checkFirst);
    loop.Pending = checkFirst;  // kept when no record is fetched
    ProgressBar blank;
    if (!window.Open(s.Colors.BoxGreyWhite, blank.Text()))
      WindowFailed(s);
    else if (writer->WriteHeader())
      loop = FetchLoop(s, *writer, window, tally, checkFirst);
  }
  writer->Close();
  if (state && !loop.Pending) state->MarkEnded();
  if (s.OutputKind == OUT_LISTING && tally.How == DownloadTally::End::Finished && loop.Taken == 0) {
    s.Err.SetErr(kProgramName, common::ERR_END, "Буфер пуст"_cp);
    clock::WaitTicks(kEmptyBufferTicks);
  }
  window.Close();
  return tally;
}

void CloseOutputs(Stnserv& s) {
  if (s.ActiveWriter) s.ActiveWriter->Close();
}

}  // namespace kvt::stnserv

// The call-record download (/b): fetch each record from the exchange, decode
// it, store it, and only then ask for the next (which drops the stored one).
#pragma once

#include "stnserv/call_record.h"
#include "stnserv/stnserv.h"

namespace kvt::stnserv {

// Ticks for which models 2 and 3 ask again for a short answer before it is
// taken as the end of the buffer, and the pause between those requests.
inline constexpr int kShortAnswerTicks = 82;
inline constexpr int kAskAgainPauseTicks = 1;

// Fetches the next record (command 2 when first, else 3) and decodes an
// answer of 8 bytes or more into out. Returns the answer length or -1.
int FetchAndDecode(Stnserv& s, bool first, CallRecordText& out);

// What a download did, for the line that tells the user.
struct DownloadTally {
  enum class End { Finished, Failed, Interrupted };
  // The exchange's buffer afterwards; Untouched: no record was asked for.
  enum class Buffer { Empty, NotEmpty, Unknown, Untouched };
  int Stored = 0;   // records stored in the output
  int Markers = 0;  // marker answers passed over
  End How = End::Failed;
  Buffer Left = Buffer::Untouched;
};

// Runs the whole download into s.OutName as s.OutputKind says, holding the
// output against other downloads from before the first fetch to the end.
// Failures are left in s.Err (with the writer's file and the window closed
// again); the records stored before a failure stay in the file, the rest in
// the exchange. An interruption (see interrupt.h) stops it between records:
// the last record stored is dropped from the exchange, the next is left there.
DownloadTally Download(Stnserv& s);

// The exit routine's clean-up: closes the output of a download still running.
void CloseOutputs(Stnserv& s);

}  // namespace kvt::stnserv

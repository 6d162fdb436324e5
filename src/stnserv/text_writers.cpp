/*
 * Turns call records into text lines and appends them to the output file, one line a record. Open
 * comes first, since it also fetches the last record line already in the file; SameAsLastStored
 * later compares a freshly formatted record with that line. The derived classes supply the line
 * format, and the listing also adds a header and the test that keeps header lines from being taken
 * for records.
 */
#include "stnserv/text_writers.h"

#include <cerrno>
#include <cstring>

#include "common/err_report.h"
#include "common/user_notes.h"
#include "stnserv/open_reason.h"
#include "stnserv/record_lines.h"
#include "text/cp866.h"
#include "text/errno_text.h"

namespace kvt::stnserv {

// The reason goes to standard error (a FIFO without reader, say).
bool TextWriter::Open() {
  if (file_.Open(s_.OutName, true)) {
    lastLine_ = file_.LastLineWhere([this](const std::string& line) { return IsRecordLine(line); });
    return true;
  }
  common::TellUser(OutputOpenReason(s_, file_.OpenError()));
  s_.Err.SetErr(kProgramName, common::ERR_FILE_OPEN, s_.OutName.c_str());
  return false;
}

bool TextWriter::WriteLine(const std::string& line) {
  if (file_.WriteLine(line)) return true;
  common::TellUser(s_.OutName + ": "_cp + "строка не записана: "_cp + text::ErrnoText(errno));
  s_.Err.SetErr(kProgramName, common::ERR_FILE_WRITE, s_.OutName.c_str());
  return false;
}

bool TextWriter::Store(const CallRecordText& record) { return WriteLine(Line(record)); }

bool TextWriter::SameAsLastStored(const CallRecordText& record) {
  // An empty lastLine_ means that no record line was found at opening, so nothing counts as a
  // repeat. Store leaves lastLine_ alone: the comparison stays with what the file held before this
  // run's lines.
  return !lastLine_.empty() && Line(record) == lastLine_;
}

void TextWriter::Close() { file_.Close(); }

bool ListingWriter::WriteHeader() {
  for (const std::string& line : ListingHeader(link::ReadPcClock()))
    if (!WriteLine(line)) return false;
  return true;
}

// The header of each run: an empty line and two indented ones; record
// lines begin with their date.
bool ListingWriter::IsRecordLine(const std::string& line) const { return !line.empty() && line[0] != ' '; }

std::string ListingWriter::Line(const CallRecordText& r) const {
  return ListingLine(r, s_.Link.Model, s_.StationCount);
}

std::string ImportWriter::Line(const CallRecordText& r) const { return ImportLine(r, s_.Link.Model, s_.StationCount); }

}  // namespace kvt::stnserv

#include "stnserv/text_writers.h"

#include <cerrno>
#include <cstring>

#include "common/err_report.h"
#include "stnserv/record_lines.h"
#include "stnserv/run_notes.h"
#include "text/cp866.h"

namespace kvt::stnserv {

bool TextWriter::Open() {
  if (file_.Open(s_.OutName, true)) return true;
  s_.Err.SetErr(kProgramName, common::ERR_FILE_OPEN, s_.OutName.c_str());
  return false;
}

bool TextWriter::WriteLine(const std::string& line) {
  if (file_.WriteLine(line)) return true;
  TellUser(s_.OutName + ": "_cp + "строка не записана: "_cp + text::FromUtf8(std::strerror(errno)));
  s_.Err.SetErr(kProgramName, common::ERR_FILE_WRITE, s_.OutName.c_str());
  return false;
}

bool TextWriter::Store(const CallRecordText& record) { return WriteLine(Line(record)); }

void TextWriter::Close() { file_.Close(); }

bool ListingWriter::WriteHeader() {
  for (const std::string& line : ListingHeader(link::ReadPcClock()))
    if (!WriteLine(line)) return false;
  return true;
}

std::string ListingWriter::Line(const CallRecordText& r) const {
  return ListingLine(r, s_.Link.Model, s_.StationCount);
}

std::string ImportWriter::Line(const CallRecordText& r) const { return ImportLine(r, s_.Link.Model, s_.StationCount); }

}  // namespace kvt::stnserv

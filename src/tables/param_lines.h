// Reading a parameter file line by line. A physical line ends with a line
// feed; characters below 32 (carriage returns, tabs) are dropped and at most
// 129 are kept, the rest of a longer line being read as the next physical
// line. Empty lines and lines starting with ";" are skipped; a line starting
// with "%" is a section header "% TT PPP". A last line without a line feed
// is not returned.
//
// The reader also notes what shows a file is not whole as written (its
// Damage): a last line without a line feed, a line longer than it keeps, a
// control character inside a line. It counts the significant lines and finds
// the writer's marks: the comment line that says the file ends with a mark
// (kStartMark) and the end mark itself, which carries the number of
// significant lines above it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace kvt::stnprog {

// Results of the line reader and of every table's GetFile; a value of 0 or
// more is the length of the last line read (a GetFile that read its maximum
// number of lines).
enum ReadResult : int {
  kAtSection = -1,  // the last line read is a section header (it stays for the next step)
  kAtEnd = -2,
  kMalformed = -3,
  kReadError = -4,
};

// One sign that a file is not whole: its physical line and why (CP866).
struct Damage {
  int LineNo = 0;
  std::string Why;
};

// The significant lines of a text (neither empty nor comments) and the
// characters they keep.
struct TextCount {
  int Lines = 0;
  long Chars = 0;
  bool operator==(const TextCount&) const = default;
};

// The writer's comment lines around the data: the start mark after the title
// line, and the end mark (its prefix, then the count of what is above it).
extern const char* const kStartMark;
extern const char* const kEndMarkPrefix;
std::string EndMarkLine(const TextCount& count);

class LineReader {
 public:
  static constexpr std::size_t kMaxLine = 129;

  explicit LineReader(std::FILE* file) : file_(file) {}

  // The next significant line: its length, kAtSection, kAtEnd or kReadError.
  int ReadLine();
  // The same, and kMalformed for a line shorter than minLength.
  int ReadLine(int minLength);
  // The next section header: the last line read when it is a header not
  // handed out yet, else the next one read. kAtSection with Section() and Part()
  // set, or kAtEnd / kReadError. A header is handed out once, so a section
  // whose reader takes no line (a table of no rows) cannot be found again.
  int FindSection();

  const std::string& Line() const { return line_; }
  int Length() const { return static_cast<int>(line_.size()); }
  // Physical lines read so far.
  int LineNo() const { return lineNo_; }
  // The last header's numbers: "% TT PPP", its section and its part.
  int Section() const { return tt_; }
  int Part() const { return ppp_; }

  // Notes a sign of damage at the line read last.
  void Damaged(const std::string& why) { damages_.push_back({lineNo_, why}); }
  const std::vector<Damage>& Damages() const { return damages_; }
  // Significant lines (headers and data) read so far, and the data lines of
  // the section that ended with the last header read (or with the end).
  const TextCount& Significant() const { return significant_; }
  int LastSectionLines() const { return lastSectionLines_; }
  // The marks found: the start mark, and the end mark's line and count
  // (EndMarkLineNo 0: none).
  bool StartMark() const { return startMark_; }
  int EndMarkLineNo() const { return endMarkLineNo_; }
  const TextCount& EndMarkCount() const { return endMarkCount_; }

 private:
  int ReadPhysical();  // 1 a line, kAtEnd, kReadError
  // When the buffer is full: 1 the next bytes end the line (consumed), 0 the
  // line goes on, -1 the file ends without a line feed.
  int FullLineEnd();
  void Cut();  // the damage of a last line without its line feed
  void TakeComment();
  void Count();

  std::FILE* file_;
  std::string line_;
  int lineNo_ = 0;
  std::vector<Damage> damages_;
  TextCount significant_, endMarkCount_;
  int sectionLines_ = 0, lastSectionLines_ = 0;
  bool startMark_ = false;
  int endMarkLineNo_ = 0;
  bool atSection_ = false;
  bool handedOut_ = false;  // FindSection returned the header in line_
  int tt_ = -1, ppp_ = -1;
};

// The decimal number at a column of a line (leading blanks and a sign
// allowed, up to the first non-digit); 0 past the line's end.
int NumberAt(const std::string& line, std::size_t col);
// The character at a column, or 0 past the line's end.
char CharAt(const std::string& line, std::size_t col);
// Whether a line begins with the label and a blank.
bool HasLabel(const std::string& line, const char* label);

}  // namespace kvt::stnprog

namespace kvt::stnprog {

// Writing: a line with its DOS line end, and a section header between two
// comment lines.
void PutLine(std::string& out, const std::string& text);
void PutSection(std::string& out, int tt, int ppp);

}  // namespace kvt::stnprog

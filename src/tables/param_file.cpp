#include "tables/param_file.h"

#include <algorithm>
#include <utility>

#include "common/format.h"
#include "tables/param_lines.h"
#include "tables/table_list.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

constexpr int kShortHeader = 9;
constexpr std::size_t kVersionChars = 5;

std::string HeaderLine(const StationEnv& env) {
  if (env.Taken().HeaderNamesModel())
    return common::Format("%02i %03i %01i %02i %s", env.Trunks, env.Extensions, env.Intercom ? 1 : 0, env.Model,
                          env.Version.c_str());
  return common::Format("%02i %03i %01i", env.Trunks, env.Extensions, env.Intercom ? 1 : 0);
}

// The header's data line into env; false when a value is out of range.
bool TakeHeader(const std::string& line, StationEnv& env) {
  const int trunks = NumberAt(line, 0), extensions = NumberAt(line, 3);
  if (!SizeServed(trunks, extensions)) return false;
  env.Trunks = trunks;
  env.Extensions = extensions;
  env.Intercom = (NumberAt(line, 7) & 1) != 0;
  if (line.size() < kShortHeader) return true;
  const int model = NumberAt(line, 9);
  if (model != 1 && model != 2) return false;
  env.Model = model;
  const std::string version = line.size() > 12 ? line.substr(12) : "";
  if (version.size() > kVersionChars) return false;
  env.Version = version;
  return env.Current().Served();
}

// The lines of a rendered text that a reader takes (neither empty nor a
// comment) and their characters (each line ends with CR LF).
TextCount SignificantLines(const std::string& text) {
  TextCount n;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const char first = text[at];
    if (first != ';' && first != '\r' && first != '\n') {
      ++n.Lines;
      n.Chars += static_cast<long>(end - at - 1);
    }
    at = end + 1;
  }
  return n;
}

int GetSection(LineReader& in, Tables& t, const StationEnv& env) {
  const TableEntry* table = TableOfSection(in.Section());
  return table ? table->GetFile(t, in, env, in.Part()) : kMalformed;
}

ReadOutcome Outcome(int code, int lineNo) {
  ReadOutcome out;
  out.Code = code;
  out.LineNo = lineNo;
  return out;
}

ReadOutcome Stop(int result, const LineReader& in) { return Outcome(result == kReadError ? 32 : 37, in.LineNo()); }

// The rows a section of the file must have by its header, or -1 for a
// section of any length.
int RowsOf(int tt, int ppp, const StationEnv& file) {
  if (ppp != 0) return -1;
  switch (tt) {
    case 1: return VrTbl::kRows;
    case 2:
    case 5: return file.Extensions;
    case 3: return file.Trunks;
    default: return -1;
  }
}

// A section whose rows are not the file header's count: a line of the
// outcome's Short, and where it was.
// At the file's end the place is past its last line, where its end mark was.
void CheckRows(const LineReader& in, int tt, int ppp, const StationEnv& file, std::vector<Damage>& odd, bool atEnd) {
  const int rows = RowsOf(tt, ppp, file);
  if (rows < 0 || in.LastSectionLines() == rows) return;
  odd.push_back(
      {in.LineNo() + (atEnd ? 1 : 0), common::Format("раздел %% %02i %03i: строк %i, по заголовку файла %i"_cp, tt, ppp,
                                                     in.LastSectionLines(), rows)});
}

// The exchange's size beside the file's: what a smaller file leaves alone.
void CheckSize(const StationEnv& file, const StationEnv& exchange, std::vector<std::string>& shortOf) {
  if (file.Trunks < exchange.Trunks)
    shortOf.push_back(common::Format("в файле СЛ: %i, в станции %i"_cp, file.Trunks, exchange.Trunks));
  if (file.Extensions < exchange.Extensions)
    shortOf.push_back(common::Format("в файле АЛ: %i, в станции %i"_cp, file.Extensions, exchange.Extensions));
}

// The file's end against its marks: which rows counts were odd, whether the
// end mark is there and counts the lines above it.
void CheckEnd(const LineReader& in, std::vector<Damage> odd, ReadOutcome& out) {
  out.Damages = in.Damages();
  out.Marked = in.StartMark() || in.EndMarkLineNo() != 0;
  if (in.StartMark() && in.EndMarkLineNo() == 0)
    out.Damages.push_back({in.LineNo() + 1, "нет отметки конца файла: файл обрезан"_cp});
  const TextCount& found = in.Significant();
  const TextCount& marked = in.EndMarkCount();
  if (in.EndMarkLineNo() != 0 && found != marked)
    out.Damages.push_back(
        {in.EndMarkLineNo(),
         common::Format("строк данных %i, символов %ld, а по отметке конца файла %i и %ld (файл правили - "
                        "уберите обе строки отметок: вторую и последнюю)"_cp,
                        found.Lines, found.Chars, marked.Lines, marked.Chars)});
  for (Damage& d : odd) {
    if (out.Marked)
      out.Damages.push_back(std::move(d));
    else
      out.Short.push_back(std::move(d.Why));
  }
  std::stable_sort(out.Damages.begin(), out.Damages.end(),
                   [](const Damage& a, const Damage& b) { return a.LineNo < b.LineNo; });
}

}  // namespace

std::string RenderParamFile(const Tables& t, const StationEnv& env) {
  std::string out;
  PutLine(out, ";      Параметры ЦЭК Korvalis"_cp);
  PutLine(out, kStartMark);
  PutSection(out, 0, 0);
  PutLine(out, HeaderLine(env));
  for (const TableEntry& table : kTableList) table.PutFile(t, out, env);
  for (const TableEntry& table : kTableList)
    if (table.PutLateFile) table.PutLateFile(t, out, env);
  PutLine(out, EndMarkLine(SignificantLines(out)));
  return out;
}

ReadOutcome ReadParams(std::FILE* file, Tables& t, StationEnv& env, const std::function<bool()>& afterHeader) {
  LineReader in(file);
  int r = in.FindSection();
  if (r != kAtSection || in.Section() != 0 || in.Part() != 0)
    return Stop(r == kReadError ? kReadError : kMalformed, in);
  r = in.ReadLine();
  if (r < 0) return Stop(r == kReadError ? kReadError : kMalformed, in);
  if (!TakeHeader(in.Line(), env)) return Stop(kMalformed, in);
  const StationEnv header = env;
  if (!afterHeader()) return Outcome(0, in.LineNo());
  ReadOutcome out = Outcome(0, 0);
  out.Sections = 1;
  CheckSize(header, env, out.Short);
  std::vector<Damage> odd;
  int tt = 0, ppp = 0;
  for (;;) {
    r = in.FindSection();
    CheckRows(in, tt, ppp, header, odd, r == kAtEnd);
    if (r == kAtEnd) break;
    if (r == kReadError) return Stop(r, in);
    tt = in.Section(), ppp = in.Part();
    if (tt >= 0 && tt < 32) out.Sections |= 1u << tt;
    r = GetSection(in, t, env);
    if (r == kAtEnd) {
      CheckRows(in, tt, ppp, header, odd, true);
      break;
    }
    if (r == kMalformed || r == kReadError) return Stop(r, in);
  }
  out.LineNo = in.LineNo();
  CheckEnd(in, std::move(odd), out);
  return out;
}

}  // namespace kvt::stnprog

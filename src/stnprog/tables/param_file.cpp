/*
 * Writes all tables as one text and reads such a text back, leaving each section's content to the
 * table that owns it. Reading takes the header first, because the tables check their lines against
 * the sizes in env, then passes each section to the table found by its number until the file ends
 * or a step fails.
 */
#include "stnprog/tables/param_file.h"

#include "common/format.h"
#include "stnprog/tables/param_lines.h"
#include "stnprog/tables/table_list.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

constexpr int kShortHeader = 9;
constexpr std::size_t kVersionChars = 5;

// Gives, for example, "04 032 1 02 12.2"; without the model and version it is 8 characters long,
// which TakeHeader recognises as the short form.
std::string HeaderLine(const StationEnv& env) {
  if (env.VerMajor > 10)
    return common::Format("%02i %03i %01i %02i %s", env.Trunks, env.Extensions, env.Intercom ? 1 : 0, env.Model,
                          env.Version.c_str());
  return common::Format("%02i %03i %01i", env.Trunks, env.Extensions, env.Intercom ? 1 : 0);
}

// The header's data line into env; false when a value is out of range.
bool TakeHeader(const std::string& line, StationEnv& env) {
  // Values enter env as they are checked, so a false result can leave the earlier ones already
  // changed.
  const int trunks = NumberAt(line, 0), extensions = NumberAt(line, 3);
  if (!SizeServed(trunks, extensions)) return false;
  env.Trunks = trunks;
  env.Extensions = extensions;
  env.Intercom = (NumberAt(line, 7) & 1) != 0;
  // The short form leaves the model and version in env as they were.
  if (line.size() < kShortHeader) return true;
  const int model = NumberAt(line, 9);
  if (model != 1 && model != 2) return false;
  env.Model = model;
  const std::string version = line.size() > 12 ? line.substr(12) : "";
  if (version.size() > kVersionChars) return false;
  env.Version = version;
  return env.VersionWhole() >= 10;
}

int GetSection(LineReader& in, Tables& t, const StationEnv& env) {
  const TableEntry* table = TableOfSection(in.Section());
  return table ? table->GetFile(t, in, env, in.Part()) : kMalformed;
}

ReadOutcome Stop(int result, const LineReader& in) { return {result == kReadError ? 32 : 37, in.LineNo()}; }

}  // namespace

std::string RenderParamFile(const Tables& t, const StationEnv& env) {
  std::string out;
  PutLine(out, ";      Параметры ЦЭК Korvalis"_cp);
  PutSection(out, 0, 0);
  PutLine(out, HeaderLine(env));
  for (const TableEntry& table : kTableList) table.PutFile(t, out, env);
  // A second pass, so that the late sections follow the main sections of every table; tables
  // without any have a null pointer here.
  for (const TableEntry& table : kTableList)
    if (table.PutLateFile) table.PutLateFile(t, out, env);
  return out;
}

ReadOutcome ReadParams(std::FILE* file, Tables& t, StationEnv& env, const std::function<bool()>& afterHeader) {
  LineReader in(file);
  // The first section must be 00 000; a file that ends before its header line is malformed, not
  // empty.
  int r = in.FindSection();
  if (r != kAtSection || in.Section() != 0 || in.Part() != 0)
    return Stop(r == kReadError ? kReadError : kMalformed, in);
  r = in.ReadLine();
  if (r < 0) return Stop(r == kReadError ? kReadError : kMalformed, in);
  if (!TakeHeader(in.Line(), env)) return Stop(kMalformed, in);
  if (!afterHeader()) return {0, in.LineNo()};
  // Bit 0 stands for the header just read; a file with sections 01 and 05 ends with 1 + 2 + 32 =
  // 35.
  unsigned sections = 1;
  for (;;) {
    r = in.FindSection();
    if (r == kAtEnd) return {0, in.LineNo(), sections};
    if (r == kReadError) return Stop(r, in);
    if (in.Section() >= 0 && in.Section() < 32) sections |= 1u << in.Section();
    r = GetSection(in, t, env);
    if (r == kAtEnd) return {0, in.LineNo(), sections};
    // Other results go round again: FindSection takes the header the table stopped at, or skips
    // lines it left unread.
    if (r == kMalformed || r == kReadError) return Stop(r, in);
  }
}

}  // namespace kvt::stnprog

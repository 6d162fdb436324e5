/*
 * Finds command-line names that cannot be used as typed. ArgumentKept() records an error for one
 * and returns false, while CutNameNotes() rescans argv for the full length, since the options
 * record holds the shortened name, and returns notes for the caller to show.
 */
#include "common/arg_checks.h"

#include <cctype>
#include <cstring>

#include "common/format.h"
#include "text/cp866.h"
#include "text/terminal_charset.h"

namespace kvt::common {

namespace {

bool IsOption(const char* arg, char letter) {
  return (arg[0] == '/' || arg[0] == '-') && std::tolower(static_cast<unsigned char>(arg[1])) == letter;
}

// The name the last occurrence of the option gave, as typed; nullptr without one.
const char* GivenName(int argc, const char* const* argv, char letter) {
  const char* given = nullptr;
  // Later options override earlier ones. The name starts after the letter and a separator:
  // "/o:base" gives "base". The length test keeps argv[i] + 3 within the string, at worst on its
  // ending zero.
  for (int i = 1; i < argc; ++i)
    if (IsOption(argv[i], letter) && std::strlen(argv[i]) > 2) given = argv[i] + 3;
  return given;
}

}  // namespace

const char* UnkeptArgumentReason() { return "в имени есть знаки, которых нет в кодовой странице 866"_cp; }

bool ArgumentKept(ErrReport& err, const char* place, const std::string& unkept) {
  if (unkept.empty()) return true;
  // The argument as typed, '?' for each character the message cannot show.
  err.SetErr(place, ERR_CMDLINE, text::FromTerminal(unkept).c_str());
  return false;
}

std::vector<std::string> CutNameNotes(const CmdLineOpts& opts, int argc, const char* const* argv, const char* letters) {
  std::vector<std::string> notes;
  for (const char* l = letters; *l; ++l) {
    const char* given = GivenName(argc, argv, *l);
    // A name of exactly kNameChars characters is kept whole and gets no note.
    if (!given || std::strlen(given) <= static_cast<std::size_t>(CmdLineOpts::kNameChars)) continue;
    const char* kept = *l == 'i' ? opts.InName : opts.OutName;
    notes.push_back(Format("/%c: имя сокращено до %d знаков: %s"_cp, *l, CmdLineOpts::kNameChars, kept));
  }
  return notes;
}

}  // namespace kvt::common

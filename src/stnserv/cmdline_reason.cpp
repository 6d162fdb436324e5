/*
 * Finds which argument made the parser refuse a command line and words the reason as CP866 text.
 * CmdLineReason walks argv from the left, puts one argument at a time through the real parser, and
 * hands the first refused one to ValueReason. The parser alone decides what is valid; kValues only
 * supplies wording, so its ranges must be kept in step with the parser.
 */
#include "stnserv/cmdline_reason.h"

#include <cctype>

#include "common/cmdline.h"
#include "common/err_report.h"
#include "common/user_notes.h"
#include "text/cp866.h"

namespace kvt::stnserv {

namespace {

struct OptionValues {
  char Letter;
  const char* Values;
};

// What each option with a checked value takes.
const OptionValues kValues[] = {
    {'B', "1, 2 или 3"_cp},
    {'N', "от 1 до 4"_cp},
    {'Q', "0, 3 или 4"_cp},
    {'R', "от 1 до 5"_cp},
    {'S', "2400, 4800, 9600 или 19200"_cp},
};

// The parser's own verdict on one argument alone.
bool Refused(const char* program, const char* arg) {
  // The trial parse fills throwaway objects, so the caller's options and error state stay as they
  // were.
  common::CmdLineOpts opts;
  common::ErrReport err(true);
  const char* argv[] = {program, arg, nullptr};
  return common::ParseCmdLine(opts, 2, argv, err) == 0;
}

}  // namespace

std::string ValueReason(const std::string& arg) {
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])));
  const std::string option = std::string("/") + static_cast<char>(std::tolower(letter));
  for (const OptionValues& v : kValues) {
    if (v.Letter != letter) continue;
    std::string reason = "неверный аргумент "_cp + arg + ": "_cp + option + ":x, где x - "_cp + v.Values;
    // The character after the letter is a separator, whatever it is: /n1
    // is /n with no value.
    if (arg.size() >= 3 && std::isdigit(static_cast<unsigned char>(arg[2])))
      reason += "; знак после "_cp + option + " - разделитель, пишите "_cp + option + ":"_cp + arg.substr(2);
    return reason;
  }
  // Reached for letters not in kValues, and for a lone "/", where arg[1] reads the string's
  // terminating null.
  return "неверный аргумент "_cp + arg;
}

std::string LastOption(int argc, const char* const* argv, char letter, const std::string& otherwise) {
  // Searching from the end makes the last of repeated options win; argv[0], the program name, is
  // never looked at.
  for (int i = argc - 1; i >= 1; --i) {
    const char* a = argv[i];
    if ((a[0] == '/' || a[0] == '-') && a[1] && std::toupper(static_cast<unsigned char>(a[1])) == letter) return a;
  }
  return otherwise;
}

std::string CmdLineReason(int argc, const char* const* argv) {
  if (argc < 2) return "не задано ни одного аргумента; нужен хотя бы /n:x (номер порта)"_cp;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg[0] != '/' && arg[0] != '-') return "аргумент "_cp + arg + " должен начинаться с / или -"_cp;
    if (arg.size() >= 2 && arg[1] == '?') return {};
    if (Refused(argv[0], argv[i])) return ValueReason(arg);
  }
  // Each argument passed on its own, so no single one can be blamed and nothing is told.
  return {};
}

void TellCmdLineReason(int argc, const char* const* argv) {
  const std::string reason = CmdLineReason(argc, argv);
  if (!reason.empty()) common::TellUser(reason);
}

}  // namespace kvt::stnserv

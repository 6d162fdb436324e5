/*
 * Turns the argument texts into one options record. ParseCmdLine cuts each argument into a letter
 * and a value, and ApplyOption checks and stores them. A rejected argument puts ERR_CMDLINE in the
 * ErrReport and the later ones are still read. The result looks at the error code alone, so a code
 * left from before the call also gives 0.
 */
#include "common/cmdline.h"

#include <cctype>
#include <cstring>

#include "common/err_report.h"
#include "common/format_fixed.h"
#include "common/tables_cfg.h"

namespace kvt::common {

namespace {

void CopyName(char* dst, const char* value) {
  // strncpy writes no terminator when the value has 39 characters or more, so the next line sets
  // one at index 39.
  std::strncpy(dst, value, CmdLineOpts::kNameChars);
  dst[CmdLineOpts::kNameChars] = '\0';
}

// Applies one option letter with its value text; returns false when rejected.
bool ApplyOption(CmdLineOpts& o, char letter, const char* value) {
  // A value without digits reads as 0: /N alone is then accepted with no port, while /B alone is
  // rejected.
  const auto number = static_cast<int16_t>(ReadDecimal(value));
  switch (letter) {
    case 'A': o.OptA = 1; return true;
    case 'B': o.OptB = number; return number >= 1 && number <= 3;
    case 'D':
    case 'E':
      o.OptD = o.OptE = 1;
      o.Given |= GIVEN_DIALOG;
      return true;
    case 'F': o.OptF = 1; return true;
    case 'I':
      o.OptI = 1;
      o.Given |= GIVEN_INNAME;
      CopyName(o.InName, value);
      return true;
    case 'N':
      o.OptN = number;
      if (number < 0 || number > 4) return false;
      // 0 passes but marks no port as given; 1 to 4 become index 0 to 3.
      if (number > 0) {
        o.Given |= GIVEN_PORT;
        o.PortIndex = static_cast<uint8_t>(number - 1);
      }
      return true;
    case 'O':
      o.OptO = 1;
      o.Given |= GIVEN_OUTNAME;
      CopyName(o.OutName, value);
      return true;
    case 'Q':
      o.OptQ = number;
      if (number != 0 && number != 3 && number != 4) return false;
      o.Irq = static_cast<uint8_t>(number);
      return true;
    case 'R':
      o.OptR = number;
      if (number < 1 || number > 5) return false;
      o.Retries = static_cast<uint8_t>(number);
      return true;
    case 'S':
      o.OptS = number;
      if (number != 2400 && number != 4800 && number != 9600 && number != 19200) return false;
      o.Speed = static_cast<uint16_t>(number);
      return true;
    case 'T': o.OptT = 1; return true;
    case 'W': o.OptW = 1; return true;
    case '?': return false;
    default: return true;  // letters without meaning are ignored
  }
}

}  // namespace

int16_t ParseCmdLine(CmdLineOpts& opts, int argc, const char* const* argv, ErrReport& err) {
  if (argc < 2) {
    err.SetCode(ERR_CMDLINE);
  } else {
    for (int i = 1; i < argc; ++i) {
      const char* arg = argv[i];
      if (arg[0] != '/' && arg[0] != '-') {
        err.SetCode(ERR_CMDLINE);
        continue;
      }
      const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])));
      // The character after the letter is skipped whatever it is: "/N:2" has the value "2", while
      // "/N2" is too short and has none.
      const char* value = std::strlen(arg) >= 4 ? arg + 3 : "";
      if (arg[1] != '\0' && !ApplyOption(opts, letter, value)) err.SetCode(ERR_CMDLINE);
    }
    err.SetWindowMode(opts.OptD);
  }
  if (err.Code != 0) err.SetPlace("ParseCmdLine");
  return err.Code == 0 ? 1 : 0;
}

}  // namespace kvt::common

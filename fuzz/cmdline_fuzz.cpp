// Splits arbitrary bytes into arguments at zero bytes and parses them.
#include <string>
#include <vector>

#include "common/cmdline.h"
#include "common/err_report.h"

// Traps when the parser's result and the error code disagree, or a name's last byte or a numeric
// option is out of bounds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args{"prog"};
  std::string cur;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(cur);
      cur.clear();
    } else {
      cur += static_cast<char>(data[i]);
    }
  }
  // The last piece has no zero byte after it; empty input still gives one empty argument.
  args.push_back(cur);
  std::vector<const char*> argv;
  // Pointers are taken once args is complete, since growing it could move the strings.
  for (auto& a : args) argv.push_back(a.c_str());
  kvt::common::CmdLineOpts opts;
  kvt::common::ErrReport err;
  const int16_t r = kvt::common::ParseCmdLine(opts, static_cast<int>(argv.size()), argv.data(), err);
  if ((r == 1) != (err.Code == 0)) __builtin_trap();
  if (opts.InName[39] != 0 || opts.OutName[39] != 0) __builtin_trap();
  if (opts.PortIndex > 3 || (opts.Retries > 5) || (opts.Irq != 255 && opts.Irq != 0 && opts.Irq != 3 && opts.Irq != 4))
    __builtin_trap();
  return 0;
}

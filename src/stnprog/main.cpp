// stnprog: programming of the exchange's tables.
#include <string>
#include <vector>

#include "stnprog/stnprog.h"
#include "text/cp866.h"

namespace {

using namespace kvt;

// The program-wide objects, built before main in this order and destroyed
// after the exit routine in reverse: the link last restores the port.
common::ErrReport g_err(false);
common::CmdLineOpts g_opts;
common::TablesCfg g_cfg("baza\\Tables.cfg");
common::ColorSets g_colors;
link::StationLink g_link(g_opts.PortIndex, g_opts.Retries, g_opts.Irq, g_opts.Speed);
stnprog::Tables g_tables;

}  // namespace

int main(int argc, char** argv) {
  // Arguments arrive in the user's charset; the program works in CP866.
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(text::FromUtf8(argv[i]));
  std::vector<const char*> cp866Argv;
  for (const auto& a : args) cp866Argv.push_back(a.c_str());
  cp866Argv.push_back(nullptr);

  stnprog::Stnprog p{g_err, g_opts, g_link, g_cfg, g_colors, g_tables, 12.2, 12, false, {}};
  stnprog::RunStnprog(p, argc, cp866Argv.data());
}

// stnserv: the service program of the exchange.
#include <string>
#include <vector>

#include "stnserv/startup.h"
#include "text/cp866.h"

namespace {

using namespace kvt;

// The program-wide objects, built before main in this order and destroyed
// after the exit routine in reverse: the link last restores the port.
common::ErrReport g_err(true);
common::CmdLineOpts g_opts;
common::TablesCfg g_cfg("baza\\Tables.cfg");
common::ColorSets g_colors;
link::StationLink g_link(g_opts.PortIndex, g_opts.Retries, g_opts.Irq, g_opts.Speed);

}  // namespace

int main(int argc, char** argv) {
  // Arguments arrive in the user's charset; the programs work in CP866.
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(text::FromUtf8(argv[i]));
  std::vector<const char*> cp866Argv;
  for (const auto& a : args) cp866Argv.push_back(a.c_str());
  cp866Argv.push_back(nullptr);

  stnserv::Stnserv s{g_err, g_opts, g_link, g_cfg, g_colors, 0, 0, false, {}, 0};
  stnserv::RunStnserv(s, argc, cp866Argv.data());
}

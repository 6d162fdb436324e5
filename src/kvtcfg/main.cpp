// kvt_cfg: the settings editor of the suite.
#include <string>
#include <vector>

#include "kvtcfg/startup.h"
#include "text/cp866.h"

namespace {

using namespace kvt;

// The program-wide objects, built before main in this order and destroyed
// after the exit routine in reverse.
common::ColorSets g_colors;
common::ErrReport g_err(true);
common::CmdLineOpts g_opts;
common::TablesCfg g_cfg("baza\\Tables.cfg");

}  // namespace

int main(int argc, char** argv) {
  // Arguments arrive in the user's charset; the programs work in CP866.
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(text::FromUtf8(argv[i]));
  std::vector<const char*> cp866Argv;
  for (const auto& a : args) cp866Argv.push_back(a.c_str());
  cp866Argv.push_back(nullptr);

  kvtcfg::KvtCfg k{g_err, g_opts, g_cfg, g_colors};
  kvtcfg::RunKvtCfg(k, argc, cp866Argv.data());
}

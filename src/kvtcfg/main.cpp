// kvt_cfg: the settings editor of the suite.
#include <csignal>

#include "common/program_args.h"
#include "kvtcfg/startup.h"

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
  // A file-size limit, or a FIFO whose reader went away, makes the write of
  // the settings fail instead of ending the program with the terminal taken.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  // Arguments arrive in the user's charset; the programs work in CP866.
  const common::ProgramArgs args(argc, argv);
  // Only the settings file's name matters: every other argument has no effect.
  kvtcfg::KvtCfg k{g_err, g_opts, g_cfg, g_colors, {}, args.UnkeptOption('i')};
  kvtcfg::RunKvtCfg(k, args.Argc(), args.Argv());
}

// stnprog: programming of the exchange's tables.
#include <csignal>

#include "common/program_args.h"
#include "stnprog/flow/stnprog.h"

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
  // A file-size limit, or a FIFO whose reader went away, makes the write
  // fail (EFBIG, EPIPE) instead of ending the program in the middle of a
  // save: the write error is shown and the terminal given back.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  const common::ProgramArgs args(argc, argv);
  stnprog::Stnprog p{g_err, g_opts, g_link, g_cfg, g_colors, g_tables, 12.2, 12, false, {}, args.Unkept(), {}, {}, {}};
  stnprog::RunStnprog(p, args.Argc(), args.Argv());
}

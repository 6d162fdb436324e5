#include "stnserv/program.h"

#include <csignal>

#include "common/program_args.h"
#include "stnserv/startup.h"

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

namespace kvt::stnserv {

void StnservMain(int argc, char** argv) {
  // A file-size limit, or a pipe whose reader went away, makes the write
  // fail (EFBIG, EPIPE) instead of ending the program in the middle of a
  // record: the write error then ends the run with the file cut back.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  const common::ProgramArgs args(argc, argv);
  Stnserv s{g_err, g_opts, g_link, g_cfg, g_colors, 0, 0, 0, false, {}, 0, args.Unkept()};
  RunStnserv(s, args.Argc(), args.Argv());
}

}  // namespace kvt::stnserv

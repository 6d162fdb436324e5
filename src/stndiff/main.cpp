// stndiff: what differs between two parameter files, or between the
// exchange's tables and a parameter file.
#include <cstdio>

#include "common/program_args.h"
#include "stndiff/run.h"

int main(int argc, char** argv) {
  const kvt::common::ProgramArgs args(argc, argv);
  return kvt::stndiff::RunStndiff(args.Argc(), args.Argv(), stdout, stderr, args.Unkept());
}

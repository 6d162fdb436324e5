// stnserv: the service program of the exchange.
#include "stnserv/program.h"

int main(int argc, char** argv) { kvt::stnserv::StnservMain(argc, argv); }

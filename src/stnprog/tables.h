// The six table objects of the programming program, in the order they are
// read, written and saved.
#pragma once

#include "stnprog/al_tbl.h"
#include "stnprog/nav_tbl.h"
#include "stnprog/pra_tbl.h"
#include "stnprog/sl_tbl.h"
#include "stnprog/vn_tbl.h"
#include "stnprog/vr_tbl.h"

namespace kvt::stnprog {

struct Tables {
  VrTbl vr;
  PraTbl pra;
  SlTbl sl;
  NavTbl nav;
  AlTbl al;
  VnTbl vn;
};

}  // namespace kvt::stnprog

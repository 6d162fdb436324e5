// The six table objects of the programming program, in the order they are
// read, written and saved.
#pragma once

#include "tables/al_tbl.h"
#include "tables/nav_tbl.h"
#include "tables/pra_tbl.h"
#include "tables/sl_tbl.h"
#include "tables/vn_tbl.h"
#include "tables/vr_tbl.h"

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

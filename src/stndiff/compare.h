// The comparison of two sides' tables as the exchange keeps them: each
// table goes through its record codec first (what programming would send and
// a read would give back), so a direction row compares as a set, a number
// ends at its first blank, a blank priority is 0. Only what both sides have
// is compared: the trunk lines, extensions and direction tables both
// exchanges have, the columns both versions carry, the intercom's table when
// both have an intercom, and the city numbers (kept only on the PC) only
// between two files.
#pragma once

#include "stndiff/difference.h"
#include "stndiff/side.h"

namespace kvt::stndiff {

// The tables as the exchange of env keeps them after programming them; a
// timer value its slot cannot hold (the exchange would refuse it) stays as
// it is.
std::unique_ptr<stnprog::Tables> AsKept(const stnprog::Tables& tables, const stnprog::StationEnv& env);

// The differences from a to b, grouped by table in the editors' order:
// "Станция" (the files' headers, when withStation), timers, forwarding,
// trunk lines, direction tables, extensions, their phonebooks, common
// phonebook, alarm numbers.
Differences Compare(const Side& a, const Side& b, bool withStation);

}  // namespace kvt::stndiff

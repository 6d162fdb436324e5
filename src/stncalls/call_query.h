// A query over the stored calls as the front ends ask it: which calls (the
// filter), their grouping, their order and the length of a top list.
#pragma once

#include <string>
#include <vector>

namespace kvt::stncalls {

enum class GroupBy { Extension, Trunk, Number, Day, Hour, Month, Week, Exchange, Program };
// A call without a dialled number is incoming.
enum class Direction { Any, In, Out };
// Group keeps the groups' own order; the others put the largest first.
enum class SortBy { Group, Calls, Minutes, Cost };

struct CallFilter {
  std::string Exchange;           // "" = every exchange
  std::string From, To;           // "YYYY-MM-DD", "" = open
  std::vector<int> Extensions;    // empty = every extension
  int Trunk = -1;                 // -1 = every trunk line
  std::string Station;            // with Trunk: the station digit of linked stations, "" = any
  std::string Number;             // a prefix of the dialled number
  int MinDuration = 0;            // seconds
  int HourFrom = 0, HourTo = 24;  // the start's hour in [HourFrom, HourTo), across midnight when From > To
  Direction Dir = Direction::Any;
};

struct CallQuery {
  CallFilter Filter;
  GroupBy By = GroupBy::Extension;
  SortBy Sort = SortBy::Group;
  int Top = 0;  // 0 = every group
};

}  // namespace kvt::stncalls

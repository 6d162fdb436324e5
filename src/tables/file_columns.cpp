#include "tables/file_columns.h"

namespace kvt::stnprog {

void FillTo(std::string& line, std::size_t to, std::string_view filler) {
  while (line.size() < to) line += line.size() < filler.size() ? filler[line.size()] : ' ';
}

}  // namespace kvt::stnprog

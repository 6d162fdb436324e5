// One call as the store keeps it: the fields of a call record in the form
// every input kind shares, texts in UTF-8.
#pragma once

#include <string>

namespace kvt::stncalls {

struct Call {
  std::string Started;  // the exchange's local time, "YYYY-MM-DD HH:MM:SS"
  int Duration = 0;     // seconds (the exchange counts them modulo 24 hours)
  int Extension = 0;
  std::string ProgramNumber;  // linked stations' program number, "" for model 1
  std::string Station;        // station digit of linked stations, "" for one station
  int Trunk = 0;
  std::string Number;  // dialled number without its padding blanks
};

}  // namespace kvt::stncalls

// InputData and OutputData: where the tables come from and where they go,
// by the user's answers in dialog mode and by the options in batch mode.
#include "dialogs/dialogs.h"
#include "stnprog/flow/stnprog.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

using common::GIVEN_INNAME;
using common::GIVEN_OUTNAME;
using common::GIVEN_PORT;

// A choice box; Esc ends the run, a toolkit failure ends it with code 7.
int Ask(Stnprog& p, const char* question, const char* const* buttons, const char* place, bool escEnds) {
  const int choice = dialogs::AskChoice(question, buttons, 2, p.Colors.MenuBlue);
  if (choice < 0) {
    p.Err.SetErr(place, common::ERR_CXL, "");
    ExitStnprog();
  }
  if (choice == 0 && escEnds) ExitStnprog();
  return choice;
}

}  // namespace

void InputData(Stnprog& p) {
  if (!p.Dialog()) {
    const uint16_t g = p.Opts.Given;
    if (g & GIVEN_INNAME)
      ReadFilParam(p);
    else if (g == (GIVEN_PORT | GIVEN_OUTNAME))
      LoadStation(p);
    return;
  }
  if (p.Opts.OptN != 0 && p.Opts.OptI) {
    const char* const buttons[] = {" Из станции "_cp, " Из файла "_cp};
    if (Ask(p, "Данные вводить:"_cp, buttons, "InputData", true) == 1)
      LoadStation(p);
    else
      ReadFilParam(p);
    return;
  }
  if (p.Opts.OptN != 0) LoadStation(p);
  if (p.Opts.OptI) ReadFilParam(p);
}

void OutputData(Stnprog& p) {
  if (!p.Dialog()) {
    const uint16_t g = p.Opts.Given;
    if ((g & GIVEN_PORT) && (g & GIVEN_INNAME)) UnloadStation(p);
    if ((g & GIVEN_OUTNAME) && g != GIVEN_OUTNAME) WriteFile(p);
    return;
  }
  if (p.Opts.OptN != 0) {
    const char* const buttons[] = {" Да "_cp, " Нет "_cp};
    if (Ask(p, "Программировать станцию:"_cp, buttons, "OutputData", false) == 1) UnloadStation(p);
  }
  if (p.Opts.OptO) WriteFile(p);
}

}  // namespace kvt::stnprog

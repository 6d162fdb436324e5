// InputData and OutputData: where the tables come from and where they go,
// by the user's answers in dialog mode and by the options in batch mode.
#include "dialogs/dialogs.h"
#include "stnprog/flow/file_check.h"
#include "stnprog/flow/stnprog.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

using common::GIVEN_INNAME;
using common::GIVEN_OUTNAME;
using common::GIVEN_PORT;

// A choice box: the button chosen (0 for the first), or -1 when the run
// ends: on a toolkit failure (code 7), or on Esc where Esc ends it.
int Ask(Stnprog& p, const char* question, const char* const* buttons, const char* place, bool escEnds) {
  const int choice = dialogs::AskChoice(question, buttons, 2, p.Colors.MenuBlue);
  if (choice < 0) {
    p.Err.SetErr(place, common::ERR_CXL, "");
    return -1;
  }
  if (choice == 0 && escEnds) return -1;
  return choice;
}

// The dialog's reads, which note where the editors' tables come from.
bool FromStation(Stnprog& p) {
  if (!LoadStation(p)) return false;
  p.TablesFrom = "Таблицы прочитаны из станции"_cp;
  return true;
}

bool FromFile(Stnprog& p) {
  if (!ReadFilParam(p)) return false;
  p.TablesFrom = "Таблицы прочитаны из файла "_cp + std::string(p.Opts.InName);
  return true;
}

// Edits that neither went into the exchange nor are saved by /o would be
// lost at the end: the user may save them in a parameter file.
bool OfferToSaveEdits(Stnprog& p) {
  const char* const buttons[] = {" Да "_cp, " Нет "_cp};
  const int choice = Ask(p, "Таблицы изменены. Сохранить их в файле:"_cp, buttons, "OutputData", false);
  if (choice < 0) return false;
  return choice != 1 || WriteFile(p);
}

}  // namespace

bool InputData(Stnprog& p) {
  if (!p.Dialog()) {
    const uint16_t g = p.Opts.Given;
    if (g & GIVEN_INNAME) return ReadFilParam(p);
    if (g == (GIVEN_PORT | GIVEN_OUTNAME)) return LoadStation(p);
    return true;
  }
  if (p.Opts.OptN != 0 && p.Opts.OptI) {
    const char* const buttons[] = {" Из станции "_cp, " Из файла "_cp};
    const int choice = Ask(p, "Данные вводить:"_cp, buttons, "InputData", true);
    if (choice < 0) return false;
    return choice == 1 ? FromStation(p) : FromFile(p);
  }
  if (p.Opts.OptN != 0 && !FromStation(p)) return false;
  if (p.Opts.OptI) return FromFile(p);
  return true;
}

bool OutputData(Stnprog& p) {
  if (!p.Dialog()) {
    const uint16_t g = p.Opts.Given;
    if ((g & GIVEN_PORT) && (g & GIVEN_INNAME) && !UnloadStation(p)) return false;
    if ((g & GIVEN_OUTNAME) && g != GIVEN_OUTNAME) return WriteFile(p);
    return true;
  }
  bool programmed = false;
  // A file that is not whole is told before anything is asked: no question
  // is put that cannot succeed, and the tables can still be saved.
  const bool refused = p.Opts.OptN != 0 && !p.FileDamages.empty();
  if (refused && !ShowFileDamage(p)) return false;
  if (p.Opts.OptN != 0 && !refused) {
    if (!ShowFileGaps(p) || !ShowCutNumbers(p)) return false;
    const char* const buttons[] = {" Да "_cp, " Нет "_cp};
    const int choice = Ask(p, "Программировать станцию:"_cp, buttons, "OutputData", false);
    if (choice < 0) return false;
    programmed = choice == 1;
    if (programmed && !UnloadStation(p)) return false;
  }
  if (p.Opts.OptO) {
    if (!WriteFile(p)) return false;
  } else if (p.Edited && !programmed && !OfferToSaveEdits(p)) {
    return false;
  }
  return !refused || FileFitForExchange(p);  // the run ends at the file's damaged line
}

}  // namespace kvt::stnprog

/*
 * Sorts what the reading of a parameter file found into damage and gaps, and turns both into lines
 * on standard error, message boxes and a verdict on programming. TakeFileCheck runs right after
 * the reading and fills p.FileDamages and p.FileGaps when an exchange is in use. The later
 * functions work from those two lists, so an empty list makes them succeed without showing
 * anything. ShowCutNumbers instead examines the tables as they stand after editing.
 */
#include "stnprog/flow/file_check.h"

#include <cstddef>

#include "common/format.h"
#include "dialogs/dialogs.h"
#include "tables/cut_numbers.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

// Lines of damage told for one file; the rest are counted.
constexpr std::size_t kToldDamages = 10;

// With 12 damages, ten lines are told and the last line counts the other 2; with exactly ten there
// is no counting line.
void TellDamages(Stnprog& p, const std::vector<Damage>& damages, const char* after) {
  for (std::size_t i = 0; i < damages.size() && i < kToldDamages; ++i)
    p.Report.Tell(
        common::Format("файл %s, строка %i: %s%s"_cp, p.Opts.InName, damages[i].LineNo, damages[i].Why.c_str(), after));
  if (damages.size() > kToldDamages)
    p.Report.Tell(common::Format("файл %s: ещё повреждений: %i"_cp, p.Opts.InName,
                                 static_cast<int>(damages.size() - kToldDamages)));
}

}  // namespace

void TakeFileCheck(Stnprog& p, const ReadOutcome& r, const std::vector<std::string>& lacking) {
  // OptN is 0 when the run has no exchange. Nothing is kept in p then, so the later checks find
  // empty lists and damage does not stop the tables from being edited or saved.
  if (p.Opts.OptN == 0) {
    TellDamages(p, r.Damages, "; файл прочитан, как позволяет формат"_cp);
    for (const std::string& gap : r.Short) p.Report.Tell(common::Format("файл %s: %s"_cp, p.Opts.InName, gap.c_str()));
    return;
  }
  p.FileDamages = r.Damages;
  p.FileGaps = r.Short;
  // Missing tables join the gaps for the box but are not told here, because ReadFilParam has
  // already named them through ReadFromFile.
  for (const std::string& table : lacking)
    p.FileGaps.push_back(common::Format("нет раздела таблицы: %s"_cp, table.c_str()));
  // A missing end mark is told but not added to FileDamages, so by itself it does not stop the
  // programming.
  if (!r.Marked)
    p.Report.Tell(common::Format("в файле %s нет отметки конца: цел ли он, проверить нельзя"_cp, p.Opts.InName));
  for (const std::string& gap : r.Short)
    p.Report.Tell(
        common::Format("файл %s: %s; остальные строки в станции станут по умолчанию"_cp, p.Opts.InName, gap.c_str()));
}

bool FileFitForExchange(Stnprog& p) {
  if (p.FileDamages.empty()) return true;
  TellDamages(p, p.FileDamages, ""_cp);
  p.Report.Tell(common::Format("файл %s не цел: станция из него не программируется"_cp, p.Opts.InName));
  // The error carries the first damage's line number, so the list must not be empty here; the
  // early return ensures that.
  p.Err.SetErr("ReadFilParam", common::ERR_FILE_FORMAT,
               common::Format("%s, строка %i"_cp, p.Opts.InName, p.FileDamages.front().LineNo).c_str());
  return false;
}

namespace {

bool ShowInBox(Stnprog& p, const std::string& text) {
  const int r = dialogs::AttnBox(text.c_str(), &p.Colors.BoxGreyWhite);
  // 8 means the box cannot hold the text. That passes as success, so a notice that does not fit is
  // dropped and the run goes on.
  if (r != 0 && r != 8) {
    p.Err.SetErr("OutputData", common::ERR_CXL, "");
    return false;
  }
  return true;
}

// text, or the shorter fallback when the box does not hold text.
bool ShowInBoxOr(Stnprog& p, const std::string& text, const std::string& fallback) {
  const int r = dialogs::AttnBox(text.c_str(), &p.Colors.BoxGreyWhite);
  if (r == 0) return true;
  if (r != 8) {
    p.Err.SetErr("OutputData", common::ERR_CXL, "");
    return false;
  }
  return ShowInBox(p, fallback);
}

}  // namespace

bool ShowFileGaps(Stnprog& p) {
  if (p.FileGaps.empty()) return true;
  std::string text = "Файл неполон: "_cp + p.FileGaps.front();
  if (p.FileGaps.size() > 1) text += common::Format(" (и ещё %i)"_cp, static_cast<int>(p.FileGaps.size() - 1));
  return ShowInBox(p, text);
}

bool ShowCutNumbers(Stnprog& p) {
  const std::vector<CutNumber> cuts = CutNumbers(p.T, p.Env());
  if (cuts.empty()) return true;
  const int more = static_cast<int>(cuts.size()) - 1;
  // The first number's place when the box holds it, else how many there are.
  std::string text = "Станция получит не целым: "_cp + cuts.front().Where;
  if (more > 0) text += common::Format(" (и ещё %i)"_cp, more);
  // With three cut numbers the first text gives one place and "2 more", while the fallback gives
  // the total, 3.
  return ShowInBoxOr(p, text, common::Format("Номеров, что не попадут в станцию целыми: %i"_cp, more + 1));
}

bool ShowFileDamage(Stnprog& p) {
  if (p.FileDamages.empty()) return true;
  const Damage& d = p.FileDamages.front();
  // The reason when the box holds it, else what it means for the exchange.
  const std::string why = common::Format("Файл не цел, строка %i: %s"_cp, d.LineNo, d.Why.c_str());
  return ShowInBoxOr(p, why, common::Format("Файл не цел, строка %i: станция из него не программируется"_cp, d.LineNo));
}

}  // namespace kvt::stnprog

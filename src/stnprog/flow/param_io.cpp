// ReadFilParam, WriteFile and the backup: the parameter file on disk.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/atomic_file.h"
#include "common/console.h"
#include "common/dos_path.h"
#include "common/format.h"
#include "common/open_no_wait.h"
#include "common/user_notes.h"
#include "dialogs/dialogs.h"
#include "stnprog/flow/backup.h"
#include "stnprog/flow/file_check.h"
#include "stnprog/flow/stnprog.h"
#include "tables/param_file.h"
#include "tables/table_list.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

// The name goes out as given, while the text before it is CP866; both callers are in batch mode,
// where no dialog shows the name.
void Console(const char* cp866Text, const char* name) {
  common::ConsoleWrite(cp866Text);
  common::ConsoleWrite(name);
  common::ConsoleWrite("\n");
  common::ConsoleFlush();
}

// A parameter file that could not be read: the error set; false, so that
// the run ends.
bool FileError(Stnprog& p, int code, int lineNo) {
  if (code == common::ERR_FILE_FORMAT)
    p.Report.Tell(common::Format("файл %s, строка %i: строка не по форме файла параметров"_cp, p.Opts.InName, lineNo));
  p.Err.SetErr("ReadFilParam", static_cast<int16_t>(code),
               common::Format("%s, строка %i"_cp, p.Opts.InName, lineNo).c_str());
  return false;
}

// Why the parameter file could not be opened, on standard error.
void TellUnreadable(const std::string& name, int error) {
  const std::string why = error == EINVAL   ? "это не обычный файл"_cp
                          : error == ENOENT ? "нет такого файла"_cp
                                            : text::FromUtf8(std::strerror(error));
  common::TellUser(name + " не прочитан: "_cp + why);
}

}  // namespace

std::string ParamFileName(const Stnprog& p) {
  // WriteFile fills a blank output name by the same order of fallbacks, so a change here is needed
  // there too.
  if (!BlankName(p.Opts.OutName)) return p.Opts.OutName;
  if (!BlankName(p.Opts.InName)) return p.Opts.InName;
  return kDefaultParamFile;
}

std::string BackupName(const std::string& paramFile, long long unixSeconds) {
  const std::size_t slash = paramFile.find_last_of("\\/");
  const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = paramFile.rfind('.');
  if (dot == std::string::npos || dot < nameAt) dot = paramFile.size();
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  gmtime_r(&t, &local);  // the seconds are local time already
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "_%Y%m%d_%H%M%S", &local);
  // Where it can, the name stays one that /i: takes whole: the file's own
  // stem gives way to the stamp. A folder too long for that keeps the name
  // whole (no name in it fits /i: anyway).
  const std::size_t fixed = nameAt + std::strlen(stamp) + (paramFile.size() - dot);
  const std::size_t room = static_cast<std::size_t>(common::CmdLineOpts::kNameChars);
  const std::size_t stem = fixed > room ? dot - nameAt : std::min(dot - nameAt, room - fixed);
  return paramFile.substr(0, nameAt + stem) + stamp + paramFile.substr(dot);
}

bool SaveBackup(Stnprog& p, long long now) {
  const std::string name = BackupName(ParamFileName(p), now);
  std::string reason;
  if (common::ReplaceFile(name, p.AsRead, &reason)) {
    p.Report.BackupSaved(name);
    return true;
  }
  p.Report.Tell("копия таблиц станции не сохранена; станция программируется без неё"_cp);
  // The box names the reason when it fits the screen, else only the loss.
  if (p.Dialog() && dialogs::AttnBox(("Копия таблиц не сохранена: "_cp + reason).c_str()) != 0)
    dialogs::AttnBox("Копия таблиц станции не сохранена"_cp);
  return false;
}

bool ReadFilParam(Stnprog& p) {
  if (!p.Dialog()) Console("Ввод данных из файла "_cp, p.Opts.InName);
  // A FIFO or a device is not a parameter file: it reads as missing, and
  // opening it never waits.
  std::FILE* file = common::OpenRegularFile(common::ResolveDosPath(p.Opts.InName), "rb");
  if (!file) {
    TellUnreadable(p.Opts.InName, errno);
    return FileError(p, common::ERR_FILE_READ, 0);
  }
  StationEnv env = p.Env();
  bool lost = false;
  const ReadOutcome r = ReadParams(file, p.T, env, [&] {
    p.ApplyEnv(env);
    if (p.Opts.OptN == 0) return true;
    lost = p.Link.Identify() < 0;
    env = p.Env();
    return !lost;
  });
  std::fclose(file);
  if (lost) {
    p.Err.SetErr("ReadFilParam", common::ERR_COM, ": статус"_cp);
    return false;
  }
  p.ApplyEnv(env);
  if (r.Code != 0) return FileError(p, r.Code, r.LineNo);
  std::vector<int> lacking;
  std::vector<std::string> lackingNames;
  for (int table = 0; table < kTableCount; ++table)
    if (!(r.Sections & (1u << kTableList[table].Texts.Section))) {
      lacking.push_back(table);
      lackingNames.emplace_back(kTableList[table].Texts.Name);
    }
  p.Report.ReadFromFile(p.Opts.InName, lacking);
  TakeFileCheck(p, r, lackingNames);
  return true;
}

// False comes back only when the name dialog fails. Answer 2 of the dialog and a failed write both
// return true, so the run goes on; the write failure has been reported by then.
bool WriteFile(Stnprog& p) {
  if (BlankName(p.Opts.OutName)) CopyName(p.Opts.OutName, BlankName(p.Opts.InName) ? kDefaultParamFile : p.Opts.InName);
  if (p.Dialog()) {
    const int r = dialogs::AskFilNam("Имя файла хранения параметров :"_cp, p.Opts.OutName, kNameChars,
                                     p.Colors.BoxGreyWhite, p.Colors.MenuBlue, ".DAT", p.Err, 'w');
    if (r == 2) return true;
    if (r != 0) {
      p.Err.SetErr("WriteFile", common::ERR_CXL, nullptr);
      return false;
    }
  } else {
    Console("Сохранение данных в файле "_cp, p.Opts.OutName);
  }
  if (!common::ReplaceFile(p.Opts.OutName, RenderParamFile(p.T, p.Env()))) {
    p.Err.SetErr("WriteFile", common::ERR_FILE_ACCESS, p.Opts.OutName);
    p.Err.ReportErr();
    return true;
  }
  p.Report.Saved(p.Opts.OutName);
  // Reached only after a successful save, so a name that could not be written does not get into
  // the settings.
  if (p.CfgRead && NameFitsSettings(p.Opts.OutName)) p.Cfg.SetLine(2, p.Opts.OutName);
  return true;
}

}  // namespace kvt::stnprog

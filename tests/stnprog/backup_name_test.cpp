// The backup's name: beside the parameter file with the date and time after
// its stem, and a name that /i: takes whole wherever the folder leaves room,
// so that the backup can put the exchange back.
#include <gtest/gtest.h>

#include <string>

#include "common/cmdline.h"
#include "common/err_report.h"
#include "stnprog/flow/stnprog.h"

namespace kvt::stnprog {
namespace {

constexpr long long kJan31 = 1706745599;  // 2024-01-31 23:59:59
constexpr long long kDec25 = 1798184008;  // 2026-12-25 07:33:28

std::string TakenByI(const std::string& name) {
  common::CmdLineOpts opts;
  common::ErrReport err(false);
  const std::string arg = "/i:" + name;
  const char* argv[] = {"stnprog", arg.c_str()};
  common::ParseCmdLine(opts, 2, argv, err);
  return opts.InName;
}

TEST(BackupName, FitsWhatTheInputOptionTakes) {
  const struct {
    const char* paramFile;
    const char* backup;
  } cases[] = {
      {"BAZA\\KVT_ATS.DAT", "BAZA\\KVT_ATS_20240131_235959.DAT"},
      {"kvt.dat", "kvt_20240131_235959.dat"},
      {"BAZA\\KVT", "BAZA\\KVT_20240131_235959"},
      {"baza\\station_north_1.dat", "baza\\station_north__20240131_235959.dat"},  // 40 characters otherwise
      {"baza\\a_name_of_thirty_nine_chars_xx.dat", "baza\\a_name_of_thir_20240131_235959.dat"},
      {"baza\\sub\\kvt_ats_file.dat", "baza\\sub\\kvt_ats_fi_20240131_235959.dat"},
      {"a_folder_of_eighte\\k.dat", "a_folder_of_eighte\\_20240131_235959.dat"},  // the stem gives way wholly
  };
  for (const auto& c : cases) {
    const std::string name = BackupName(c.paramFile, kJan31);
    EXPECT_EQ(name, c.backup) << c.paramFile;
    EXPECT_EQ(TakenByI(name), name) << c.paramFile;
  }
  // No room for the stamp in the folder's name: the name is kept whole.
  EXPECT_EQ(BackupName("a_folder_of_twenty_two\\kvt.dat", kJan31), "a_folder_of_twenty_two\\kvt_20240131_235959.dat");
  EXPECT_EQ(BackupName("baza\\station_north_1.dat", kDec25), "baza\\station_north__20261225_073328.dat");
}

}  // namespace
}  // namespace kvt::stnprog

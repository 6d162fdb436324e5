// AlTbl (instance al): the settings, priority, direct-call number and
// personal phonebook of each of the 32 extensions (record k is extension
// 20 + k; the first Extensions belong to the exchange).
//
// One Extension a record; what it holds and where the record (request 32 + k,
// write 160 + k), the parameter file and the editor keep each of its fields
// is the column list (al_columns.h): the settings mask, the priority byte,
// the phonebook packed back to back and, from version 12.2 on, the
// direct-call number. Parameter file: section 05 000 with a line per
// extension, and a section 05 with the extension number for each phonebook
// that holds a number.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "link/station_link.h"
#include "tables/al_columns.h"
#include "tables/number_book.h"
#include "tables/progress.h"
#include "tables/station_env.h"

namespace kvt::stnprog {

class AlTbl {
 public:
  static constexpr int kRecords = link::protocol::kMaxExtensions;
  static constexpr int kFirstNumber = 20;
  static constexpr uint8_t kFirstRequest = link::protocol::kExtensionFirst;

  Extension Rec[kRecords];
  // The columns the table is read, written, edited and compared by.
  std::span<const ExtensionColumn> Columns = ExtensionColumns();
  // The columns of the extensions' phonebooks.
  std::span<const BookColumn> BookColumns = PhonebookColumns();

  void Decode(int k, const uint8_t* answer, int length);
  Bytes Encode(int k, Version version) const;

  bool GetStation(link::StationLink& link, const StationEnv& env, Progress& progress);
  bool PutStation(link::StationLink& link, const StationEnv& env, Progress& progress);

  // The settings section; the phonebooks' sections come after every
  // table's own.
  void PutFile(std::string& out, const StationEnv& env) const;
  void PutLateFile(std::string& out, const StationEnv& env) const;
  // Section 05 with parameter `ppp`: 0 the settings, else the phonebook of
  // extension ppp (20 .. 19 + Extensions, anything else is malformed).
  int GetFile(LineReader& in, const StationEnv& env, int ppp);

 private:
  int GetSettings(LineReader& in, const StationEnv& env);
};

}  // namespace kvt::stnprog

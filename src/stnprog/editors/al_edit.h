// The extension table's editors.
#pragma once

#include <span>
#include <string>

#include "common/colors.h"
#include "tables/al_tbl.h"
#include "tables/station_env.h"

namespace kvt::stnprog {

// "[ Установки АЛ ]" over the first Extensions records, a row per column of
// the table: accepted changes go into the records' fields.
void EditExtensions(AlTbl& al, const StationEnv& env, const common::ColorSets& colors);
// The phonebook of an extension (number n) in a small grid at the cursor, a
// grid column for each of the book's columns; accepted changes go into its
// Phonebook.
void EditPhonebook(Extension& rec, int n, const common::ColorSets& colors,
                   std::span<const BookColumn> columns = PhonebookColumns());
// The text of a settings cell, two characters, for an extension's field: a
// setting "1" or blank, the priority left-aligned (blank for none), the
// direct call's digits, the phonebook's row blank.
std::string SettingCellText(const ExtensionColumn& column, const Extension& extension);
// A changed cell's text into the field: a setting is set by "1" (a "0" and
// a blank alike unset it), a priority is the number its digits start with
// (blank none).
void TakeSettingCellText(const ExtensionColumn& column, Extension& extension, const std::string& text);
// The check of a settings cell's field of a column at a version: 0 accepts,
// non-zero refuses; a message box says why, and the text may be blanked
// (what is typed where the version takes nothing).
int CheckSetting(std::string& text, const ExtensionColumn& column, Version version, const common::BoxColors& message);

}  // namespace kvt::stnprog

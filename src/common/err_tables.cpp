/*
 * Holds one table of codes and CP866 texts and hands it out in two lengths. Both functions return
 * a pointer to the same static rows with a count, which ErrReport::SetDefs takes over and
 * ComposeMsg searches from the top by code. Row order matters for the shorter form, which is a
 * prefix of the full one.
 */
#include "common/err_report.h"
#include "text/cp866.h"

namespace kvt::common {

namespace {

// Rows 0-47 are shared by all programs; 50-54 only where a child program can be started.
constexpr ErrDef kFullTable[] = {
    {ERR_NONE, ""},
    {ERR_ABNORMAL, "Аварийное завершение"_cp},
    {ERR_END, "Конец работы"_cp},
    {ERR_CMDLINE, "Ошибка в командной строке"_cp},
    {ERR_COM, "Ошибка COM"_cp},
    {ERR_MEMORY, "Ошибка распределения памяти"_cp},
    {ERR_CODEBASE, "Ошибка Code Base"_cp},
    {ERR_CXL, "Ошибка CXL"_cp},
    {ERR_DOS, "Ошибка DOS"_cp},
    {ERR_FILE_CREATE, "Ошибка создания файла"_cp},
    {ERR_FILE_OPEN, "Не открыть файл"_cp},
    {ERR_FILE_READ, "Ошибка чтения файла"_cp},
    {ERR_FILE_SEEK, "Ошибка перемещения по файлу"_cp},
    {ERR_FILE_WRITE, "Ошибка записи в файл"_cp},
    {ERR_FILE_CLOSE, "Ошибка закрытия файла"_cp},
    {ERR_FILE_DELETE, "Ошибка удаления файла"_cp},
    {ERR_FILE_FORMAT, "Нарушение структуры файла"_cp},
    {ERR_FILE_ACCESS, "Ошибка доступа к файлу"_cp},
    {ERR_BASE_CREATE, "Ошибка создания базы"_cp},
    {ERR_BASE_OPEN, "Ошибка открытия базы"_cp},
    {ERR_BASE_READ, "Ошибка чтения базы"_cp},
    {ERR_BASE_SEEK, "Ошибка перемещения по базе"_cp},
    {ERR_BASE_WRITE, "Ошибка записи в базу"_cp},
    {ERR_BASE_CLOSE, "Ошибка закрытия базы"_cp},
    {ERR_BASE_FORMAT, "Нарушение структуры базы"_cp},
    {ERR_BASE, "Ошибка работы с базой"_cp},
    {ERR_EXEC_ARGS, "Превышение длины ком. строки или строк среды"_cp},
    {ERR_EXEC_FILES, "Превышение предела одновременно открытых файлов"_cp},
    {ERR_EXEC_NOTFOUND, "Не найден файл загрузочного модуля"_cp},
    {ERR_EXEC_FORMAT, "Это не COM или EXE файл"_cp},
    {ERR_EXEC_MEMORY, "Ошибка выделения памяти потомку"_cp},
};

constexpr int16_t kFullRows = sizeof(kFullTable) / sizeof(kFullTable[0]);
// Stops the build when the row count changes, since the fixed 5 in ProgErrTable relies on the
// layout.
static_assert(kFullRows == 31);

}  // namespace

ErrTable FullErrTable() { return {kFullTable, kFullRows}; }
// 31 - 5 = 26 rows, ending with ERR_BASE. The five ERR_EXEC rows must stay last; with this table
// code 52 finds no row and ComposeMsg reports an unknown number.
ErrTable ProgErrTable() { return {kFullTable, kFullRows - 5}; }

}  // namespace kvt::common

/*
 * Turns an errno value into CP866 text. The literals are converted at compile time, while the
 * system's message is read as UTF-8 and converted by FromUtf8, with '?' for what CP866 lacks. The
 * number is passed in, so errno itself is not read here.
 */
#include "text/errno_text.h"

#include <cerrno>
#include <cstring>

#include "text/cp866.h"

namespace kvt::text {

std::string ErrnoText(int error) {
  switch (error) {
    case ENOSPC: return "нет места на диске"_cp;
    case EDQUOT: return "превышена дисковая квота"_cp;
    case EFBIG: return "превышен предел размера файла (ulimit -f)"_cp;
    case EACCES:
    case EPERM: return "нет права доступа"_cp;
    case ENOENT: return "нет такого файла или папки"_cp;
    case ENOTDIR: return "часть пути - не папка"_cp;
    case EISDIR: return "это папка"_cp;
    case EROFS: return "файловая система только для чтения"_cp;
    case EIO: return "ошибка ввода-вывода"_cp;
    case ENAMETOOLONG: return "слишком длинное имя"_cp;
    case EEXIST: return "файл уже есть"_cp;
    case EMFILE:
    case ENFILE: return "открыто слишком много файлов"_cp;
    case EAGAIN: return "ресурс временно занят"_cp;
    default: return FromUtf8(std::strerror(error));
  }
}

}  // namespace kvt::text

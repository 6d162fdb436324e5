/*
 * Turns texts and system errors into UTF-8 reasons and writes them to standard error. The
 * program's own literals are CP866 and pass through Shown on the way into a reason; Tell converts
 * the finished line once for the terminal.
 */
#include "stncalls/messages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/format.h"
#include "text/cp866.h"
#include "text/terminal_charset.h"

namespace kvt::stncalls {

namespace {

// The result is still CP866 and must go through Shown, as SystemReason does. An error without a
// text of its own is given by number with strerror's words.
std::string SystemReasonCp866(int error) {
  switch (error) {
    case ENOENT: return "нет такого файла или папки"_cp;
    case EACCES:
    case EPERM: return "нет прав"_cp;
    case ENOSPC: return "нет места на диске"_cp;
    case EDQUOT: return "превышена квота диска"_cp;
    case EFBIG: return "файл больше разрешённого"_cp;
    case EROFS: return "файловая система только для чтения"_cp;
    case EISDIR: return "это папка"_cp;
    case ENOTDIR: return "часть пути не папка"_cp;
    case EIO: return "ошибка ввода-вывода"_cp;
    case EPIPE: return "читающий вывод закрыл его"_cp;
    case EBADF: return "вывод закрыт"_cp;
    default: return common::Format("ошибка системы %d (%s)"_cp, error, std::strerror(error));
  }
}

}  // namespace

std::string SystemReason(int error) { return Shown(SystemReasonCp866(error)); }

// The text goes in as an argument, so a percent sign in a file name is printed as it is.
void Tell(const std::string& utf8) { std::fprintf(stderr, "stncalls: %s\n", text::Utf8ToTerminal(utf8).c_str()); }

std::string Shown(const std::string& cp866) { return text::ToUtf8Shown(cp866); }

std::string Typed(const char* given) { return text::TerminalToUtf8(given); }

}  // namespace kvt::stncalls

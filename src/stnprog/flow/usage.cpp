/*
 * Holds the program's banner and help as fixed CP866 texts, the help in two parts: the usage text
 * and an addition to be printed straight after it.
 */
#include "stnprog/flow/stnprog.h"
#include "text/cp866.h"

namespace kvt::stnprog {

const char* BannerText() { return " STNPROG  Версия 3.0 "_cp; }

// The text ends with its own newline, so HelpMore can follow it without a separator.
const char* UsageText() {
  return "STNPROG  Версия 3.0\n"
         "STNPROG [/?] [/d] [/n:x] [/q:x] [/r:x] [/i:x...x] [/o:x...x] [/w]\n"
         "  /? - это сообщение\n"
         "  /d - диалоговый режим\n"
         "  /i:x...x - имя входного файла\n"
         "  /n:x - номер порта (по умолчанию 0 - работа с файлами)\n"
         "  /o:x...x - имя выходного файла\n"
         "  /q:x - номер прерывания COM; разрешены значения:\n"
         "                                  0 - работа без прерывания\n"
         "                                  3 - IRQ3 по всем COM\n"
         "                                  4 - IRQ4 по всем COM\n"
         "  /r:x - макс. количество повторов посылок при обмене\n"
         "  /w   - включение черно-белого режима\n"_cp;
}

const char* HelpMore() {
  // The option column is padded as in UsageText, so that the two texts read as one list.
  return "  /e   - то же, что /d\n"
         "  /s:x - постоянная скорость линии: 2400, 4800, 9600 или 19200\n"
         "         (без /s скорость ищется)\n"
         "  --help - это сообщение, код завершения 0 (у /? - код 3)\n"
         "Порты COM1-COM4 - устройства из KVT_COM1-KVT_COM4 (по умолчанию /dev/ttyS0-3)\n"_cp;
}

}  // namespace kvt::stnprog

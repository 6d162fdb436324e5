/*
 * Keeps the usage text as a single CP866 literal: the _cp suffix covers all the joined pieces, so
 * output to a terminal still needs converting to its charset.
 */
#include "kvtcfg/usage.h"

#include "text/cp866.h"

namespace kvt::kvtcfg {

const char* UsageText() {
  return "KVT_CFG  версия 1.5 - редактор файла установок baza\\Tables.cfg\n"
         "KVT_CFG [/i:x...x] [/w]\n"
         "  /i:x...x - другой файл установок\n"
         "  /w       - черно-белый режим, когда файл установок не прочитан\n"
         "             (прочитанный файл выбирает режим своей строкой 3)\n"
         "  --help   - это сообщение\n"
         "Запускайте в папке, где лежит baza; нужен терминал не меньше 80 x 24.\n"_cp;
}

}  // namespace kvt::kvtcfg

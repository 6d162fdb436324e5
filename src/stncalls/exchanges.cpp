/*
 * Answers whether a store holds an exchange of a given name, and prints a table of the exchanges
 * with their calls and last import. Both queries run through Store::Select, whose row callback
 * gathers the answer. A failed query is told with the store's reason, apart from an answer without
 * rows.
 */
#include "stncalls/exchanges.h"

#include <vector>

#include "stncalls/messages.h"
#include "stncalls/output.h"
#include "stncalls/text_table.h"
#include "text/cp866.h"

namespace kvt::stncalls {

bool ExchangeKnown(Store& store, const std::string& name, bool& known) {
  known = false;
  // A row, not the returned value, says that the name is there: the result is true with known
  // still false when the query ran and found nothing.
  return store.Select("SELECT 1 FROM exchanges WHERE name = $1", {name}, [&](const SqlRow&) {
    known = true;
    return true;
  });
}

bool CheckExchange(Store& store, const Options& opts) {
  bool known = false;
  if (opts.Exchange.empty()) return true;
  if (!ExchangeKnown(store, opts.Exchange, known)) {
    Tell(Shown("хранилище: "_cp) + store.Reason());
    return false;
  }
  if (!known)
    Tell(Shown("в хранилище нет станции \""_cp) + Shown(text::FromUtf8(opts.Exchange)) +
         Shown("\"; какие есть, покажет stncalls exchanges"_cp));
  return known;
}

int RunExchanges(Store& store) {
  std::vector<std::vector<std::string>> cells(1);
  for (const char* name :
       {"Станция"_cp, "Звонков"_cp, "Первый звонок"_cp, "Последний звонок"_cp, "Последний импорт"_cp})
    cells[0].push_back(Shown(name));
  // LEFT JOIN keeps an exchange without calls, and count skips its NULL, giving 0. The last import
  // comes from a subquery because joining imports as well would multiply the calls counted.
  const bool read = store.Select(
      "SELECT e.name, count(c.exchange_id), coalesce(min(c.started), ''), coalesce(max(c.started), ''),"
      " coalesce((SELECT max(i.imported_at) FROM imports i WHERE i.exchange_id = e.id), '')"
      " FROM exchanges e LEFT JOIN calls c ON c.exchange_id = e.id GROUP BY e.id, e.name"
      " ORDER BY e.name COLLATE \"C\"",
      {}, [&](const SqlRow& r) {
        std::vector<std::string> row = r;
        // Through CP866 and back, so that control characters in a stored name become glyphs.
        row[0] = Shown(text::FromUtf8(row[0]));
        // From index 2 on the cells are dates, empty when the exchange has no calls or no import.
        for (std::size_t i = 2; i < row.size(); ++i)
          if (row[i].empty()) row[i] = "-";
        cells.push_back(std::move(row));
        return true;
      });
  if (!read) {
    Tell(Shown("хранилище: "_cp) + store.Reason());
    return 1;
  }
  return WriteShown(AlignedTable(cells, {false, true, false, false, false}, false)) ? 0 : 1;
}

}  // namespace kvt::stncalls

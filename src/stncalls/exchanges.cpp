#include "stncalls/exchanges.h"

#include <vector>

#include "stncalls/messages.h"
#include "stncalls/output.h"
#include "stncalls/report.h"
#include "text/cp866.h"

namespace kvt::stncalls {

bool ExchangeKnown(Store& store, const std::string& name, bool& known) {
  std::vector<std::vector<std::string>> rows;
  if (!store.Rows("SELECT 1 FROM exchanges WHERE name = $1", {name}, rows)) return false;
  known = !rows.empty();
  return true;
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
  const std::string sql =
      std::string(
          "SELECT e.name, count(c.exchange_id), coalesce(min(c.started), ''), coalesce(max(c.started), ''),"
          " coalesce((SELECT max(i.imported_at) FROM imports i WHERE i.exchange_id = e.id), '')"
          " FROM exchanges e LEFT JOIN calls c ON c.exchange_id = e.id GROUP BY e.id, e.name ORDER BY e.name") +
      store.ByteOrder();
  std::vector<std::vector<std::string>> rows;
  if (!store.Rows(sql, {}, rows)) {
    Tell(Shown("хранилище: "_cp) + store.Reason());
    return 1;
  }
  std::vector<std::vector<std::string>> cells = {{Shown("Станция"_cp), Shown("Звонков"_cp), Shown("Первый звонок"_cp),
                                                  Shown("Последний звонок"_cp), Shown("Последний импорт"_cp)}};
  for (std::vector<std::string>& r : rows) {
    r[0] = Shown(text::FromUtf8(r[0]));
    for (std::size_t i = 2; i < r.size(); ++i)
      if (r[i].empty()) r[i] = "-";
    cells.push_back(r);
  }
  return WriteOutput(AlignedTable(cells, {false, true, false, false, false})) ? 0 : 1;
}

}  // namespace kvt::stncalls

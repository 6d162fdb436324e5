/*
 * Turns a list of differences into one UTF-8 string as text, CSV or JSON, with Render choosing the
 * form. The fields arrive in CP866 and are converted as they are added, so the result must not be
 * converted from CP866 again.
 */
#include "stndiff/output.h"

#include "common/data_fields.h"
#include "common/format.h"
#include "text/cp866.h"

namespace kvt::stndiff {

namespace {

using text::ToUtf8;

// Only the text form marks an empty value; CSV and JSON leave it as an empty string.
std::string ShownValue(const std::string& value) { return ToUtf8(value.empty() ? "(нет)"_cp : value); }

// The qualified name matters: without it the function would call itself.
std::string CsvField(const std::string& cp866) { return common::CsvField(ToUtf8(cp866)); }
std::string JsonString(const std::string& cp866) { return common::JsonString(ToUtf8(cp866)); }

}  // namespace

std::string RenderText(const Differences& diffs) {
  std::string out;
  for (const Difference& d : diffs) {
    out += ToUtf8(d.Table);
    // An empty row or column is left out along with its ": ".
    for (const std::string* part : {&d.Row, &d.Column})
      if (!part->empty()) out += ": " + ToUtf8(*part);
    out += ": " + ShownValue(d.Old) + " -> " + ShownValue(d.New) + "\n";
  }
  if (diffs.empty()) return out + ToUtf8("Различий нет\n"_cp);
  return out + ToUtf8(common::Format("Различий: %i в таблицах: %i\n"_cp, static_cast<int>(diffs.size()),
                                     TablesWithDifferences(diffs)));
}

std::string RenderCsv(const Differences& diffs) {
  std::string out = "table,row,column,old,new\n";
  for (const Difference& d : diffs)
    out += CsvField(d.Table) + "," + CsvField(d.Row) + "," + CsvField(d.Column) + "," + CsvField(d.Old) + "," +
           CsvField(d.New) + "\n";
  return out;
}

std::string RenderJson(const Differences& diffs) {
  std::string out = "{\"differences\": [";
  for (std::size_t i = 0; i < diffs.size(); ++i) {
    const Difference& d = diffs[i];
    // The separator goes before each record, so no comma follows the last one.
    out += i == 0 ? "\n  " : ",\n  ";
    out += "{\"table\": " + JsonString(d.Table) + ", \"row\": " + JsonString(d.Row) +
           ", \"column\": " + JsonString(d.Column) + ", \"old\": " + JsonString(d.Old) +
           ", \"new\": " + JsonString(d.New) + "}";
  }
  // With no differences the array closes on the same line: {"differences": [], "count": 0,
  // "tables": 0}.
  out += diffs.empty() ? "]" : "\n]";
  return out + ", \"count\": " + std::to_string(diffs.size()) +
         ", \"tables\": " + std::to_string(TablesWithDifferences(diffs)) + "}\n";
}

std::string Render(const Differences& diffs, OutputFormat format) {
  switch (format) {
    case OutputFormat::Csv: return RenderCsv(diffs);
    case OutputFormat::Json: return RenderJson(diffs);
    default: return RenderText(diffs);
  }
}

}  // namespace kvt::stndiff

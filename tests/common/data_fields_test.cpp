// The CSV and JSON fields of the machine-readable outputs on hostile texts:
// whatever the text, a JSON string parses back to it (a byte that is not
// UTF-8 as U+FFFD) and a CSV field splits back into one field.
#include "common/data_fields.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace kvt::common {
namespace {

using namespace std::string_literals;

TEST(DataFields, HostileTextsRoundTrip) {
  struct Case {
    std::string Text;
    std::string Json;  // what the JSON string reads back as
  };
  const Case cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"12\"3\\", "12\"3\\"},
      {"a\nb\r\tc\x01\x1f", "a\nb\r\tc\x01\x1f"},
      {"nul\0in"s, "nul\0in"s},
      {"\"},{\"x\": 1", "\"},{\"x\": 1"},
      {"Буфер, \"набора\"", "Буфер, \"набора\""},
      {"bad \xff\xfe utf8 \xd0", "bad \xef\xbf\xbd\xef\xbf\xbd utf8 \xef\xbf\xbd"},
  };
  for (const Case& c : cases) {
    const std::string json = JsonString(c.Text);
    const auto parsed = nlohmann::json::parse(json, nullptr, false);
    ASSERT_TRUE(parsed.is_string()) << json;
    EXPECT_EQ(parsed.get<std::string>(), c.Json) << json;
    for (unsigned char b : json) EXPECT_GE(b, 0x20) << "raw control byte in " << json;
  }
}

TEST(DataFields, CsvQuotesOnlyWhatNeedsIt) {
  const std::pair<std::string, std::string> cases[] = {
      {"25", "25"},
      {"a b;c'", "a b;c'"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"", ""},
  };
  for (const auto& [text, field] : cases) EXPECT_EQ(CsvField(text), field) << text;
}

}  // namespace
}  // namespace kvt::common

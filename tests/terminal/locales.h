// Russian locales of the usual terminal charsets, made for a test with
// localedef in a folder of its own (LOCPATH), and texts in their bytes.
#pragma once

#include <filesystem>
#include <string>

#include "support/process.h"

namespace kvt::testing {

// Makes the locale (ru_RU in the charset, iconv's name) in dir; empty on
// success, else why it could not be made.
inline std::string MakeLocale(const std::string& dir, const char* charset, const char* locale) {
  const std::string path = dir + "/" + locale;
  const RunResult r = Run("/usr/bin/localedef", {"-i", "ru_RU", "-f", charset, path});
  if (std::filesystem::exists(path + "/LC_CTYPE")) return "";
  return std::string("localedef could not make ") + locale + " (status " + std::to_string(r.status) + "): " + r.err;
}

// UTF-8 text in the charset's bytes, through iconv as the user's terminal sends it.
inline std::string InCharset(const char* charset, const std::string& utf8) {
  RunOptions o;
  o.input = utf8;
  return Run("/usr/bin/iconv", {"-f", "UTF-8", "-t", charset}, o).out;
}

}  // namespace kvt::testing

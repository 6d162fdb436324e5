// The parameter-file reader on any bytes: it must never crash or write
// outside a table, and a file it accepted must come back from the writer
// and the reader unchanged (the writer's text is a fixed point).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tables/param_file.h"

namespace {

using kvt::stnprog::ReadParams;
using kvt::stnprog::RenderParamFile;
using kvt::stnprog::StationEnv;
using kvt::stnprog::Tables;

int ReadText(const std::string& text, Tables& tables, StationEnv& env) {
  if (text.empty()) return 37;
  std::FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  if (!f) return -1;
  const int code = ReadParams(f, tables, env, [] { return true; }).Code;
  std::fclose(f);
  return code;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  auto* first = new Tables;
  StationEnv env;
  if (ReadText(input, *first, env) == 0) {
    const std::string once = RenderParamFile(*first, env);
    auto* second = new Tables;
    StationEnv env2;
    if (ReadText(once, *second, env2) != 0) std::abort();
    if (RenderParamFile(*second, env2) != once) std::abort();
    delete second;
  }
  delete first;
  return 0;
}

// stncalls serve as the tests start it: on a free loopback port, stopped by
// its pid when the child goes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "stncalls/calls_rig.h"

namespace kvt::stncalls {

// Starts `stncalls serve` with the arguments (--listen added); the address it
// serves (http:// or https://), "" when it did not start.
inline std::string StartServe(kvt::testing::Child& server, const std::string& dir, Strings args,
                              const std::string& listen = "127.0.0.1:0") {
  args.insert(args.begin(), "serve");
  args.insert(args.end(), {"--listen", listen});
  kvt::testing::RunOptions o;
  o.cwd = dir;
  if (!server.Start(Bin("stncalls"), args, o)) return "";
  const std::string line = server.ReadLine(20000);
  const std::size_t at = line.find("http");
  EXPECT_NE(at, std::string::npos) << line << server.Err();
  return at == std::string::npos ? "" : line.substr(at, line.find_last_not_of("\r\n") + 1 - at);
}

// The port of an address "http://host:port/".
inline int PortOf(const std::string& url) { return std::atoi(url.c_str() + url.rfind(':') + 1); }

}  // namespace kvt::stncalls

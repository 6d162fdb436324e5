// stncalls serve: the web report over the store, read-only, on the same
// queries and writers as report, chart and list.
#pragma once

#include <string>
#include <vector>

namespace kvt::stncalls {

// What serve is started with beyond the store and tariffs.
struct ServeOptions {
  std::string Listen = "127.0.0.1:8080";
  std::string Host;  // of Listen, without brackets
  int Port = 8080;
  std::string Auth;  // the users' file, "" for none
  std::string Cert;  // PEM certificate and private key for HTTPS, both "" for plain HTTP
  std::string Key;
  int Threads = 16;
};

// Splits ADDR:PORT ("[::1]:8080" for IPv6; port 0 takes a free one); false with the reason.
bool ParseListen(const std::string& text, ServeOptions& out, std::string& reason);

// True for 127.0.0.0/8, ::1 and localhost.
bool IsLoopback(const std::string& host);

// stncalls serve [--db URL] [--tariffs FILE] [--listen ADDR:PORT] [--auth FILE] [--cert FILE --key FILE];
// args follow "serve".
int RunServe(const std::vector<std::string>& args);

// stncalls web-user NAME: the users' file line for the password on standard input.
int RunWebUser(const std::vector<std::string>& args);

extern const char* const kServeUsage;

}  // namespace kvt::stncalls

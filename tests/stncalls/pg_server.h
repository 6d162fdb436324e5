// A PostgreSQL server of a test's own: initdb in a temporary folder, a Unix
// socket in that folder and no TCP port, run as the unprivileged user nobody
// (the tests run as root, which the server refuses), stopped by its pid. The
// user kvt logs in with a password.
#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "calls_rig.h"

namespace kvt::stncalls {

inline constexpr char kPgPassword[] = "pw'; x\"9";

class PgServer {
 public:
  // The folder of initdb and postgres; "" when PostgreSQL is not installed.
  static std::string BinDir() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
      if (std::filesystem::exists(e.path() / "bin/postgres")) return (e.path() / "bin").string();
    return {};
  }

  bool Start() {
    const std::string bin = BinDir();
    if (bin.empty() || dir_.path.empty()) return false;
    std::filesystem::create_directory(dir_ / "data");
    if (chown((dir_ / "data").c_str(), 65534, 65534) != 0 || chown(dir_.path.c_str(), 65534, 65534) != 0) return false;
    Spit(dir_ / "pw", kPgPassword);
    RunResult init = kvt::testing::Run("/usr/bin/setpriv",
                                       AsNobody({bin + "/initdb", "-D", dir_ / "data", "-U", "kvt",
                                                 "--auth=scram-sha-256", "--pwfile=" + (dir_ / "pw"), "--no-sync"}),
                                       RunOptions{{}, dir_.path, "", 120000});
    if (init.status != 0) {
      ADD_FAILURE() << init.out << init.err;
      return false;
    }
    RunOptions o;
    o.cwd = dir_.path;
    // The server's log goes to a file: a pipe nobody reads would stop it. It
    // dies with the test (the change of user clears what the test set).
    const std::string command =
        "exec /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups --pdeathsig KILL -- " + bin +
        "/postgres -D " + (dir_ / "data") + " -k " + dir_.path +
        " -c listen_addresses= -c fsync=off -c max_connections=20 2>" + (dir_ / "server.log");
    if (!server_.Start("/bin/sh", {"-c", command}, o)) return false;
    for (int i = 0; i < 300; ++i) {  // ready when it takes a connection
      PGconn* c = PQconnectdb(Url("postgres").c_str());
      const bool up = PQstatus(c) == CONNECTION_OK;
      PQfinish(c);
      if (up) return true;
      usleep(50000);
    }
    ADD_FAILURE() << "the server did not come up: " << Slurp(dir_ / "server.log");
    return false;
  }

  ~PgServer() {
    if (server_.Pid() > 0) {
      server_.Signal(SIGINT);  // fast shutdown
      if (server_.Wait(20000) < 0) server_.Kill();
    }
  }

  // The URI of a database, with the password.
  std::string Url(const std::string& db) const {
    return "postgresql://kvt:" + std::string("pw%27%3B%20x%229") + "@/" + db + "?host=" + dir_.path;
  }
  std::string UrlWithoutPassword(const std::string& db) const {
    return "postgresql://kvt@/" + db + "?host=" + dir_.path;
  }

  // A fresh database for one test; options as CREATE DATABASE takes them.
  bool CreateDatabase(const std::string& db, const std::string& options = "") {
    PGconn* c = PQconnectdb(Url("postgres").c_str());
    PGresult* r = PQexec(c, ("CREATE DATABASE " + db + " " + options).c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    PQfinish(c);
    return ok;
  }

  // A statement that returns no rows, run in a database.
  bool Exec(const std::string& db, const std::string& sql) const {
    PGconn* c = PQconnectdb(Url(db).c_str());
    PGresult* r = PQexec(c, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    PQfinish(c);
    return ok;
  }

  // One figure from a query in a database (-1 when it fails).
  long long Figure(const std::string& db, const std::string& sql) const {
    PGconn* c = PQconnectdb(Url(db).c_str());
    PGresult* r = PQexec(c, sql.c_str());
    long long v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 ? std::stoll(PQgetvalue(r, 0, 0)) : -1;
    PQclear(r);
    PQfinish(c);
    return v;
  }

 private:
  static Strings AsNobody(Strings args) {
    args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    return args;
  }

  TempDir dir_;
  kvt::testing::Child server_;
};

}  // namespace kvt::stncalls

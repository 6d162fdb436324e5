/*
 * Serves the call report over HTTP or HTTPS, and makes the lines of its users' file. RunServe
 * checks the options, the address, the users, the certificate and the store, in that order, before
 * it builds the server, so a wrong setting ends the program and not a request. Start binds and
 * Listen then accepts, which leaves room to print the real port between them. A request passes the
 * pre-routing handler first, then a handler made by Route, which opens a store of its own. A
 * separate thread waits for the signal that stops it all.
 */
#include "stncalls/serve.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <pthread.h>
#include <sys/socket.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>

#include "stncalls/cmdline.h"
#include "stncalls/messages.h"
#include "stncalls/serve_store.h"
#include "stncalls/tls_files.h"
#include "stncalls/web_auth.h"
#include "stncalls/web_html.h"
#include "stncalls/web_pages.h"
#include "stncalls/web_request.h"
#include "text/cp866.h"

namespace kvt::stncalls {

const char* const kServeUsage =
    "Использование: stncalls serve [--db ХРАНИЛИЩЕ] [--tariffs ФАЙЛ] [--listen АДРЕС:ПОРТ] [--auth ФАЙЛ]\n"
    "                              [--cert ФАЙЛ --key ФАЙЛ]\n"
    "               stncalls web-user ИМЯ < пароль\n"
    "Отчёт о звонках в браузере, только для чтения: / (обзор), /report?by=ГРУППА&ОТБОР...,\n"
    "/list?ОТБОР..., /chart?by=day|hour&ОТБОР..., /exchanges; таблицы также format=csv|json|table.\n"
    "Отбор называется как параметры stncalls report: ?from=2024-05-01&extension=25.\n"
    "  --listen АДРЕС:ПОРТ  по умолчанию 127.0.0.1:8080; адрес не loopback требует --auth\n"
    "  --auth ФАЙЛ          кто может читать: строка пользователь:хэш на каждого (её даёт stncalls web-user)\n"
    "  --cert ФАЙЛ --key ФАЙЛ  HTTPS: сертификат и его закрытый ключ (PEM); без них HTTP, и пароли\n"
    "                       --auth идут по сети открыто\n"
    "  web-user ИМЯ         строка файла --auth для пароля из стандартного ввода\n"_cp;

namespace {

// Time a client has to send its request or take the answer, in seconds.
constexpr int kClientSeconds = 10;
// The pages take their input from the query string, so a request needs no body.
constexpr std::size_t kMaxBody = 0;
// Connections waiting for a thread (the library's own queue holds 5).
constexpr int kBacklog = 128;

int UsageError(const std::string& reason) {
  Tell(reason);
  std::fputs(Shown(kServeUsage).c_str(), stderr);
  return 2;
}

// Serve's own options out of args, the rest as the command line of a report.
bool ParseServeArgs(const std::vector<std::string>& args, ServeOptions& serve, Options& opts, std::string& reason) {
  std::vector<std::string> rest = {"report"};
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    const std::size_t eq = name.find('=');
    // The first '=' splits, so a value may hold further ones: "--auth=a=b" names the file "a=b".
    const bool inlineValue = name.rfind("--", 0) == 0 && eq != std::string::npos;
    if (inlineValue) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (name != "--listen" && name != "--auth" && name != "--cert" && name != "--key") {
      // The argument goes on whole, not as the split name, so "--db=X" keeps its value.
      rest.push_back(args[i]);
      continue;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        reason = name + Shown(": нужно значение"_cp);
        return false;
      }
      // Stepping i past the value keeps it from being read as an option on the next turn.
      value = args[++i];
    }
    if (name == "--auth") serve.Auth = value;
    if (name == "--cert") serve.Cert = value;
    if (name == "--key") serve.Key = value;
    if (name == "--listen" && !ParseListen(value, serve, reason)) return false;
  }
  // The two differ in emptiness just when one is given without the other.
  if (serve.Cert.empty() != serve.Key.empty()) {
    reason = serve.Cert.empty() ? Shown("--key без --cert: нужны оба, сертификат и его ключ"_cp)
                                : Shown("--cert без --key: нужны оба, сертификат и его ключ"_cp);
    return false;
  }
  return ParseOptions(rest, opts, reason);
}

constexpr char kPagePolicy[] =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; form-action 'self'; "
    "frame-ancestors 'none'; base-uri 'none'";
// A chart opened alone: its own style element and nothing else.
constexpr char kChartPolicy[] = "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'";

void Answer(httplib::Response& res, const WebAnswer& a) {
  res.status = a.Status;
  res.set_content(a.Body, a.Type.c_str());
  if (a.Type == "image/svg+xml") {
    // set_header adds to the headers and replaces none. With the page policy from Harden left in,
    // the browser would enforce both and the chart would lose its inline style.
    res.headers.erase("Content-Security-Policy");
    res.set_header("Content-Security-Policy", kChartPolicy);
  }
}

// Every answer: no script or style from elsewhere, not framed, its type as sent.
void Harden(httplib::Response& res) {
  res.set_header("Content-Security-Policy", kPagePolicy);
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_header("Referrer-Policy", "no-referrer");
  // Call records are not to be kept in the browser's or a proxy's cache.
  res.set_header("Cache-Control", "no-store");
}

using Page = WebAnswer (*)(Store&, const WebRequest&, const WebParams&);

// Holds the library's server and what its handlers read. The users are not owned and must outlive
// the server; nullptr means that no name is asked for.
class WebServer {
 public:
  // Plain HTTP without a certificate, HTTPS with one (already checked).
  WebServer(const Options& opts, const StoreUrl& url, const WebUsers* users, const ServeOptions& serve)
      : opts_(opts),
        url_(url),
        users_(users),
        owned_(serve.Cert.empty() ? std::make_unique<httplib::Server>()
                                  : std::make_unique<httplib::SSLServer>(serve.Cert.c_str(), serve.Key.c_str())),
        http_(*owned_) {}

  // Sets the limits and handlers and binds, but accepts nothing yet. On success port is the one
  // really bound, which differs from serve.Port when that is 0.
  bool Start(const ServeOptions& serve, int& port) {
    // An SSLServer that could not take its certificate or key is not valid.
    if (!http_.is_valid()) return false;
    const int threads = serve.Threads;
    // The library calls this when it begins to listen and owns the pool it gets; threads is
    // captured by value because Start has returned by then.
    http_.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http_.set_read_timeout(kClientSeconds, 0);
    http_.set_write_timeout(kClientSeconds, 0);
    // A kept connection holds a pool thread even while idle, so a short wait gives the thread back
    // to other clients.
    http_.set_keep_alive_timeout(5);
    http_.set_keep_alive_max_count(100);
    http_.set_payload_max_length(kMaxBody);
    // Runs before routing, for the static files too. Harden comes first so that the 405 and 401
    // answers carry its headers as well.
    http_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      Harden(res);
      if (req.method != "GET" && req.method != "HEAD") {
        res.set_header("Allow", "GET, HEAD");
        Answer(res, PlainAnswer(405, Shown("только чтение: GET и HEAD\n"_cp)));
        return httplib::Server::HandlerResponse::Handled;
      }
      if (users_ && !users_->Allows(req.get_header_value("Authorization"))) {
        res.set_header("WWW-Authenticate", "Basic realm=\"stncalls\", charset=\"UTF-8\"");
        Answer(res, PlainAnswer(401, Shown("нужны имя и пароль\n"_cp)));
        return httplib::Server::HandlerResponse::Handled;
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    Route("/", &OverviewPage);
    Route("/report", &ReportPage);
    Route("/list", &ListPage);
    // ChartPage and ExchangesPage take no parameters map; a lambda without captures still converts
    // to the Page pointer.
    Route("/chart", [](Store& s, const WebRequest& r, const WebParams&) { return ChartPage(s, r); });
    Route("/exchanges", [](Store& s, const WebRequest& r, const WebParams&) { return ExchangesPage(s, r); });
    http_.Get("/static/report.js", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kWebScript, "text/javascript; charset=utf-8");
    });
    http_.Get("/static/report.css", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kWebStyle, "text/css; charset=utf-8");
    });
    // The library hands out the descriptor only through this callback, which runs inside the bind
    // below, while the local is still alive. If several addresses are tried, the last one stored
    // is the one that bound.
    int socket = -1;
    http_.set_socket_options([&socket](int fd) {
      const int yes = 1;
      setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
      socket = fd;
    });
    // Both ways end in one convention: the bound port, or -1 on failure.
    port = serve.Port == 0 ? http_.bind_to_any_port(serve.Host)
                           : (http_.bind_to_port(serve.Host, serve.Port) ? serve.Port : -1);
    // Listening again on the bound socket only lengthens its queue.
    return port > 0 && socket >= 0 && ::listen(socket, kBacklog) == 0;
  }

  // Blocks until Stop is called or accepting fails; Start must have succeeded before.
  bool Listen() { return http_.listen_after_bind(); }
  void Stop() { http_.stop(); }

 private:
  // Each request opens and closes its own store, so pool threads share no connection (the SQLite
  // one is opened without mutexes). The query is parsed first, so a bad one gets 400 without
  // opening anything; a store that does not open gives 503.
  void Route(const char* path, Page page) {
    http_.Get(path, [this, page](const httplib::Request& req, httplib::Response& res) {
      WebRequest request;
      std::string reason;
      if (!ParseWebRequest(req.params, opts_, request, reason)) return Answer(res, PlainAnswer(400, reason + "\n"));
      std::unique_ptr<Store> store = OpenServeStore(url_, reason);
      if (!store) return Answer(res, PlainAnswer(503, reason + "\n"));
      Answer(res, page(*store, request, req.params));
    });
  }

  Options opts_;
  StoreUrl url_;
  const WebUsers* users_;
  // Must stay declared before http_, which is bound to *owned_ and is initialized in declaration
  // order.
  std::unique_ptr<httplib::Server> owned_;
  httplib::Server& http_;
};

// Stops the server on SIGTERM or SIGINT: both are blocked in every thread
// and taken here.
void StopOnSignal(WebServer& server, sigset_t set) {
  int sig = 0;
  // Also returns on the SIGTERM that RunServe sends to this thread once Listen has ended.
  sigwait(&set, &sig);
  server.Stop();
}

}  // namespace

bool IsLoopback(const std::string& host) {
  if (host == "localhost" || host == "::1") return true;
  in_addr v4;
  return inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

// Splits at the last colon, so "[::1]:8080" gives "[::1]" and "8080", and then drops the brackets.
// On failure out is left as it was.
bool ParseListen(const std::string& text, ServeOptions& out, std::string& reason) {
  const std::size_t colon = text.rfind(':');
  std::string host = colon == std::string::npos ? "" : text.substr(0, colon);
  const std::string port = colon == std::string::npos ? "" : text.substr(colon + 1);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  // Five digits at most keep atoi from overflowing; 99999 passes here and is refused by the 65535
  // limit below.
  const bool digits = !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
  if (host.empty() || !digits || std::atoi(port.c_str()) > 65535) {
    reason = "--listen " + text + Shown(": АДРЕС:ПОРТ, например 127.0.0.1:8080 или [::1]:8080"_cp);
    return false;
  }
  out.Listen = text;
  out.Host = host;
  out.Port = std::atoi(port.c_str());
  return true;
}

// Ends with 0 after a normal stop, 1 when a file, the store or the address fails, and 2 for wrong
// usage.
int RunServe(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h" || a == "/?") {
      std::fputs(Shown(kServeUsage).c_str(), stdout);
      return a == "/?" ? 3 : 0;  // as the suite's other programs end after /?
    }
  ServeOptions serve;
  std::string reason;
  // Fills Host and Port from the default address, which a --listen among the arguments then
  // overwrites.
  ParseListen(serve.Listen, serve, reason);
  Options opts;
  if (!ParseServeArgs(args, serve, opts, reason)) return UsageError(reason);
  if (!IsLoopback(serve.Host) && serve.Auth.empty())
    return UsageError("--listen " + serve.Listen +
                      Shown(": адрес не loopback, звонки будут открыты сети; нужен --auth ФАЙЛ (кто может "
                            "читать, строку на каждого даёт stncalls web-user ИМЯ)"_cp));
  WebUsers users;
  if (!serve.Auth.empty() && !users.Load(serve.Auth, reason)) {
    Tell(reason);
    return 1;
  }
  if (!serve.Cert.empty() && !CheckTlsFiles(serve.Cert, serve.Key, reason)) {
    Tell(reason);
    return 1;
  }
  StoreUrl url;
  if (!ParseStoreUrl(opts.Db, url, reason)) return UsageError(reason);
  // The store opened here is closed at once: it only shows at the start what would otherwise be a
  // 503 on every page.
  if (!OpenServeStore(url, reason)) {
    Tell(reason);
    return 1;
  }
  if (!IsLoopback(serve.Host) && serve.Cert.empty())
    Tell("--listen " + serve.Listen +
         Shown(": без --cert ФАЙЛ --key ФАЙЛ имена и пароли пойдут по сети незашифрованными; дайте сертификат и "
               "его закрытый ключ (PEM), и отчёт будет по HTTPS"_cp));
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  // New threads inherit the mask, so this must come before the stopper and the pool exist;
  // otherwise a signal could end the process in one of them without a Stop.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  WebServer server(opts, url, serve.Auth.empty() ? nullptr : &users, serve);
  int port = 0;
  if (!server.Start(serve, port)) {
    Tell("--listen " + serve.Listen + ": " + Shown("адрес не занять"_cp));
    return 1;
  }
  const bool v6 = serve.Host.find(':') != std::string::npos;
  std::printf("stncalls serve: %s://%s%s%s:%d/\n", serve.Cert.empty() ? "http" : "https", v6 ? "[" : "",
              serve.Host.c_str(), v6 ? "]" : "", port);
  // Listen blocks next, and a piped stdout would keep the line in its buffer; with port 0 this
  // line is where the port is told.
  std::fflush(stdout);
  std::thread stopper(StopOnSignal, std::ref(server), set);
  const bool ok = server.Listen();
  if (stopper.joinable()) {
    // When Listen fails by itself the stopper still sits in sigwait and join would hang. The
    // signal is blocked in that thread, so it wakes sigwait and does not kill the process.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
  }
  return ok ? 0 : 1;
}

int RunWebUser(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError(Shown("web-user: назовите одного пользователя"_cp));
  std::string password, line, reason;
  std::getline(std::cin, password);
  // A line ended by CR LF leaves its CR after getline, which would become part of the password.
  if (!password.empty() && password.back() == '\r') password.pop_back();
  if (!MakeUserLine(args[0], password, line, reason)) {
    Tell(reason);
    return 1;
  }
  std::printf("%s\n", line.c_str());
  // The line is usually redirected to a file, so a failed write has to show in the exit status.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace kvt::stncalls

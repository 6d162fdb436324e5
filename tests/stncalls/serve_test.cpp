// stncalls serve against a store of generated calls: the pages as headless
// Chromium shows them, their tables against the command line's, its users,
// and that it never writes the store.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "stncalls/calls_rig.h"
#include "stncalls/serve_rig.h"
#include "stncalls/store.h"
#include "stncalls/store_url.h"

namespace kvt::stncalls {
namespace {

// Every outgoing call is priced by a tariff whose name is markup.
constexpr char kTariffs[] =
    "# currency: RUB\n"
    "0;<script>alert(1)</script>;1.00;60;60;0\n1;<script>alert(1)</script>;1.00;60;60;0\n"
    "2;<script>alert(1)</script>;1.00;60;60;0\n3;<script>alert(1)</script>;1.00;60;60;0\n"
    "4;<script>alert(1)</script>;1.00;60;60;0\n5;<script>alert(1)</script>;1.00;60;60;0\n"
    "6;<script>alert(1)</script>;1.00;60;60;0\n7;<script>alert(1)</script>;1.00;60;60;0\n"
    "8;<script>alert(1)</script>;1.00;60;60;0\n9;<script>alert(1)</script>;1.00;60;60;0\n";
// Used as an exchange name. If a page put it in unescaped, Chromium would gain a second script
// element and the title would become x; the browser test checks for both.
constexpr char kMarkupExchange[] = "<script>document.title='x'</script>";

// One store of known calls for every test: two exchanges, one named with markup.
class ServeTest : public ::testing::Test {
 protected:
  // Runs once before the tests of a suite, not before each test. gtest calls it again for
  // ServeTlsTest, which inherits it, so that suite gets a fresh directory and store. The calls are
  // generated first because the imports read north.txt and south.txt from that directory.
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    const std::string d = dir_->path;
    ASSERT_TRUE(Generate(d + "/north.txt", 3, 1, 1, 400, 11, 5));
    ASSERT_TRUE(Generate(d + "/south.txt", 3, 1, 1, 150, 12, 5));
    Spit(d + "/tariffs.txt", kTariffs);
    ASSERT_EQ(Stncalls(d, {"import", "--db", Db(), "--exchange", "north", "north.txt"}).status, 0);
    ASSERT_EQ(Stncalls(d, {"import", "--db", Db(), "--exchange", kMarkupExchange, "south.txt"}).status, 0);
  }
  // The pointer is shared with the derived suite, so it is cleared once this suite's directory is
  // gone and is set anew by the next SetUpTestSuite.
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string Db() { return "sqlite:" + dir_->path + "/calls.sqlite"; }
  static std::string Dir() { return dir_->path; }

  // Starts serve with the store, the tariffs and the extra arguments; the address it serves.
  std::string Serve(const Strings& extra = {}, const std::string& listen = "127.0.0.1:0") {
    Strings args = {"--db", Db(), "--tariffs", Dir() + "/tariffs.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    url_ = StartServe(server_, Dir(), args, listen);
    port_ = PortOf(url_);
    return url_;
  }

  // Connects to loopback with a new client each time, even when the server listens on 0.0.0.0. The
  // result is false when no response came, so tests assert it before they read its status or body.
  httplib::Result Get(const std::string& path, const httplib::Headers& headers = {}) {
    httplib::Client client("127.0.0.1", port_);
    return client.Get(path.c_str(), headers);
  }

  // Adds the same store and tariffs that Serve passes, which is what makes the output comparable
  // with a page. A failed command is recorded as a test failure, but its output is still returned.
  std::string CommandLine(const Strings& args) {
    Strings all = args;
    all.insert(all.end(), {"--db", Db(), "--tariffs", Dir() + "/tariffs.txt"});
    const RunResult r = Stncalls(Dir(), all);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }

  // gtest makes a new fixture object for every test, so each test starts its own server, while the
  // store behind it is shared.
  kvt::testing::Child server_;
  std::string url_;
  int port_ = 0;
  // Files that tests write here stay until the suite ends, so tests use distinct names, such as
  // users, tls-users and warn-users.
  static TempDir* dir_;
};

TempDir* ServeTest::dir_ = nullptr;

// Searches the PATH directories in order and returns the first executable match, or "" when there
// is none. An unset PATH counts as empty, because a string must not be built from a null pointer.
// Tests take "" as the sign to skip.
std::string OnPath(const std::string& name) {
  std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
  for (std::string dir; std::getline(path, dir, ':');)
    if (access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
  return "";
}

// Headless Chromium with a fresh profile: its standard output and error.
RunResult Chromium(const Strings& what, const std::string& profile) {
  const std::string chromium = OnPath("chromium");
  if (chromium.empty()) return {};
  // Logging to standard error is what puts the page's console messages into err, where the tests
  // count ":CONSOLE". Each run gets its own profile directory, so nothing is carried over from an
  // earlier page.
  Strings args = {"--headless",
                  "--disable-gpu",
                  "--disable-quic",
                  "--no-first-run",
                  "--disable-background-networking",
                  "--disable-component-update",
                  "--disable-sync",
                  "--hide-scrollbars",
                  "--enable-logging=stderr",
                  "--v=0",
                  "--user-data-dir=" + profile};
  // Chromium does not start as root with its sandbox on, which is the usual case in a container.
  if (geteuid() == 0) args.push_back("--no-sandbox");
  args.insert(args.end(), what.begin(), what.end());
  kvt::testing::RunOptions o;
  o.timeoutMs = 90000;
  return kvt::testing::Run(chromium, args, o);
}

// "&amp;" must come last: "&amp;lt;" then becomes "&lt;", the text that was escaped, whereas
// replacing it first would turn it into "<". Stepping past each replacement keeps "&amp;amp;" from
// being unescaped twice.
std::string Unescaped(std::string s) {
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}})
    for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
      s.replace(at, from.size(), to);
  return s;
}

// The rows of the page's tables, their cells' texts joined by one space.
Strings TableRows(const std::string& dom) {
  // The lazy ".*?" ends a row or cell at its first closing tag instead of the table's last. In
  // this regex syntax "." does not match a line break, so a row must stand on one line of the
  // dump, and "<tr>" must have no attributes.
  static const std::regex row("<tr>(.*?)</tr>"), cell("<t[dh][^>]*>(.*?)</t[dh]>"), tag("<[^>]*>");
  Strings rows;
  for (std::sregex_iterator r(dom.begin(), dom.end(), row), end; r != end; ++r) {
    // A copy that outlives the inner loop, since the cell iterator keeps pointing into it. Tags
    // are removed from each cell before it is unescaped; the other way round, a name like
    // "&lt;script&gt;" would become a tag and vanish from the row.
    const std::string inner = (*r)[1];
    std::string line;
    for (std::sregex_iterator c(inner.begin(), inner.end(), cell); c != end; ++c)
      line += (line.empty() ? "" : " ") + Unescaped(std::regex_replace((*c)[1].str(), tag, ""));
    rows.push_back(line);
  }
  return rows;
}

// The lines of the command line's table (after its coverage line), spaces collapsed.
Strings TextRows(const std::string& text) {
  Strings rows;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    // Reading word by word drops the column padding, so "20    7  0:05:10" becomes "20 7 0:05:10",
    // the form TableRows gives for the same row.
    std::istringstream words(line);
    std::string word, joined;
    while (words >> word) joined += (joined.empty() ? "" : " ") + word;
    // Skips blank lines and the ruled lines made only of dashes and spaces, which have no
    // counterpart among the page's rows. A line with any other character is kept, so "-5 x" would
    // stay.
    if (!joined.empty() && joined.find_first_not_of("- ") != std::string::npos) rows.push_back(joined);
  }
  return rows;
}

// Counts matches that do not overlap: "aa" is found twice in "aaaa". The searched text must not be
// empty, or the position would never advance.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

kvt::testing::RunOptions Input(const std::string& text) {
  kvt::testing::RunOptions o;
  o.input = text;
  return o;
}

TEST_F(ServeTest, TablesAreTheCommandLinesOutputByteForByte) {
  Serve();
  // Each address is paired with the command that should print the same bytes. "%3B" is the URL
  // form of ";", and the format=table case names no --format because the command line prints a
  // table by default.
  const struct {
    std::string Address;
    Strings Args;
  } kCases[] = {
      {"/report?by=extension&format=csv", {"report", "--by", "extension", "--format", "csv"}},
      {"/report?by=day&direction=in&format=json", {"report", "--by", "day", "--direction", "in", "--format", "json"}},
      {"/report?by=number&sort=cost&top=5&sep=%3B&format=csv",
       {"report", "--by", "number", "--sort", "cost", "--top", "5", "--sep", ";", "--format", "csv"}},
      {"/report?by=hour&exchange=north&hours=09-18&format=table",
       {"report", "--by", "hour", "--exchange", "north", "--hours", "09-18"}},
      {"/list?extension=20,21&min-duration=30&format=csv",
       {"list", "--extension", "20,21", "--min-duration", "30", "--format", "csv"}},
      {"/list?from=01-01-2000&format=json", {"list", "--from", "01-01-2000", "--format", "json"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Address);
    const auto res = Get(c.Address);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << res->body;
    const std::string expected = CommandLine(c.Args);
    // Two empty or nearly empty outputs would also be equal, so the expected text must have some
    // length before the comparison means anything.
    EXPECT_GT(expected.size(), 60u);
    EXPECT_EQ(res->body, expected);
  }
}

TEST_F(ServeTest, BadAddressesAreRefusedAndNothingWrites) {
  const std::string db = Dir() + "/calls.sqlite";
  // Taken before the server starts and compared after it has exited, so a change made at opening,
  // while answering or at closing would show.
  const std::string before = Slurp(db);
  Serve();
  // The db and tariffs cases show that a request cannot choose which files the server reads. The
  // two cases with 200 show that the refusals come from the parameters and not from a server that
  // refuses everything.
  const struct {
    std::string Address;
    int Status;
  } kCases[] = {
      {"/report?by=nope", 400},
      {"/report?db=sqlite:/tmp/other.sqlite", 400},  // the store is the server's
      {"/report?tariffs=/etc/passwd", 400},
      {"/list?from=31-02-2024", 400},
      {"/report?format=xml", 400},
      {"/chart?by=month", 400},
      {"/nothing", 404},
      {"/chart?by=hour", 200},
      {"/exchanges?format=csv", 200},
  };
  for (const auto& c : kCases) {
    const auto res = Get(c.Address);
    ASSERT_TRUE(res) << c.Address;
    EXPECT_EQ(res->status, c.Status) << c.Address << ": " << res->body;
  }
  httplib::Client client("127.0.0.1", port_);
  // The results are bound by reference because an httplib::Result owns its response and cannot be
  // copied. Status 405 means that the method is refused, where an unknown path gets 404.
  for (const auto& res : {client.Post("/report", "x", "text/plain"), client.Put("/list", "x", "text/plain"),
                          client.Delete("/exchanges")}) {
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 405);
  }
  // The server must have ended before the file is read again. Waiting also checks that SIGTERM
  // leads to an orderly exit with status 0.
  kill(server_.Pid(), SIGTERM);
  EXPECT_EQ(server_.Wait(20000), 0) << server_.Err();
  EXPECT_EQ(Slurp(db), before);
}

// A connection to the server on loopback (-1 when it fails).
int Connect(int port) {
  // On success the caller owns the descriptor and must close it. When connect fails it is closed
  // here, so -1 never leaves one open.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

TEST_F(ServeTest, SlowAndOversizedRequestsDoNotStopOthers) {
  Serve();
  // Clients that started a request and send no more, each holding a connection.
  std::vector<int> slow;
  for (int i = 0; i < 8; ++i) {
    slow.push_back(Connect(port_));
    ASSERT_GE(slow.back(), 0);
    // The 18 characters are the whole literal, a request line with no line end, so the server
    // cannot yet tell that the request is complete.
    ASSERT_GT(write(slow.back(), "GET /report?by=ext", 18), 0);
  }
  // Meanwhile others are answered, well before the slow ones' 10 s are up.
  httplib::Client client("127.0.0.1", port_);
  // Shorter than the slow clients' 10 s on purpose: if the server waited for them before
  // answering, these requests would time out and the result would be false.
  client.set_connection_timeout(5, 0);
  client.set_read_timeout(5, 0);
  for (int i = 0; i < 3; ++i) {
    const auto res = client.Get("/report?by=extension&format=csv");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
  }
  // A request line far beyond the bound is refused, not read on.
  const int big = Connect(port_);
  ASSERT_GE(big, 0);
  const std::string huge = "GET /report?number=" + std::string(64 * 1024, '1') + " HTTP/1.1\r\nHost: x\r\n\r\n";
  // Only some bytes need to go out, since the server may stop reading and close before it has
  // taken all 65536 digits.
  EXPECT_GT(write(big, huge.data(), huge.size()), 0);
  char answer[64] = {};
  // One byte less than the zeroed buffer is read, so the text always ends in a zero. A closed or
  // reset connection counts as a refusal, as does any status other than 200.
  const ssize_t got = read(big, answer, sizeof answer - 1);
  EXPECT_TRUE(got <= 0 || std::string(answer).find(" 200 ") == std::string::npos) << answer;
  close(big);
  // Held open until here so that the slow requests are still pending during every check above.
  for (int fd : slow) close(fd);
}

// Serve neither makes a store that is not there nor brings an older one up to date.
TEST_F(ServeTest, AStoreIsNeitherMadeNorMigrated) {
  const std::string none = Dir() + "/none.sqlite", old = Dir() + "/old.sqlite";
  {
    StoreUrl url;
    std::string reason;
    ASSERT_TRUE(ParseStoreUrl("sqlite:" + old, url, reason));
    ASSERT_TRUE(OpenStoreAtVersion(url, 1, reason)) << reason;
  }
  const std::string oldBytes = Slurp(old);
  for (const std::string& path : {none, old}) {
    // Run to its end rather than through StartServe, because the command is expected to exit with
    // an error instead of printing an address.
    const RunResult r = Stncalls(Dir(), {"serve", "--db", "sqlite:" + path, "--listen", "127.0.0.1:0"});
    EXPECT_EQ(r.status, 1) << path;
    EXPECT_NE(r.err.find("stncalls import"), std::string::npos) << r.err;
  }
  struct stat st;
  // SQLite by default creates a missing file when it opens one, so the absence of none.sqlite is
  // worth checking apart from the exit status.
  EXPECT_NE(stat(none.c_str(), &st), 0);
  EXPECT_EQ(Slurp(old), oldBytes);
}

TEST_F(ServeTest, UsersAreCheckedOnEveryRequest) {
  const RunResult line = Stncalls(Dir(), {"web-user", "anna"}, Input("s3cret word\n"));
  ASSERT_EQ(line.status, 0) << line.err;
  // rfind from position 0 tests for a prefix. The printed line is a name, a colon and a yescrypt
  // hash, and it goes into the users file unchanged, below a comment line that the server has to
  // skip.
  EXPECT_EQ(line.out.rfind("anna:$y$", 0), 0u) << line.out;
  Spit(Dir() + "/users", "# who may read\n" + line.out);

  const RunResult open = Stncalls(Dir(), {"serve", "--db", Db(), "--listen", "0.0.0.0:0"});
  EXPECT_EQ(open.status, 2);
  EXPECT_NE(open.err.find("--auth"), std::string::npos) << open.err;
  // A colon separates name from hash in the users file, and name from password in Basic
  // authentication, so it cannot be part of a name.
  EXPECT_EQ(Stncalls(Dir(), {"web-user", "an:na"}, Input("x\n")).status, 1);

  Serve({"--auth", Dir() + "/users"});
  auto basic = [](const std::string& user, const std::string& password) {
    return httplib::Headers{httplib::make_basic_authentication_header(user, password)};
  };
  // The refused cases are no header, a wrong password, an unknown user with a valid password, a
  // password one character short, which a prefix comparison would accept, and another scheme.
  const struct {
    httplib::Headers Headers;
    int Status;
  } kCases[] = {
      {{}, 401},
      {basic("anna", "wrong"), 401},
      {basic("boris", "s3cret word"), 401},
      {basic("anna", "s3cret wor"), 401},
      {{{"Authorization", "Bearer x"}}, 401},
      {basic("anna", "s3cret word"), 200},
  };
  for (const auto& c : kCases) {
    const auto res = Get("/report?by=extension&format=csv", c.Headers);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.Status);
    if (c.Status == 401) {
      // Browsers ask for a name and password only when a 401 carries this header.
      EXPECT_NE(res->get_header_value("WWW-Authenticate").find("Basic"), std::string::npos);
    } else {
      EXPECT_EQ(res->body, CommandLine({"report", "--by", "extension", "--format", "csv"}));
    }
  }
  // The style sheet and the script are behind the same check.
  EXPECT_EQ(Get("/static/report.js")->status, 401);
}

TEST_F(ServeTest, TheBrowserShowsTheReportsNumbersAndMarkupAsText) {
  if (OnPath("chromium").empty()) GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh)";
  Serve();
  const struct {
    std::string Address;
    Strings Args;  // the command line's report of the same table, {} for none
  } kPages[] = {
      {"/report?by=extension", {"report", "--by", "extension"}},
      {"/report?by=day&direction=out&from=2000-01-01",
       {"report", "--by", "day", "--direction", "out", "--from", "2000-01-01"}},
      {"/report?by=exchange", {"report", "--by", "exchange"}},
      {"/list?extension=20&exchange=north", {}},
      {"/exchanges", {}},
      {"/", {}},
  };
  int n = 0;
  for (const auto& p : kPages) {
    SCOPED_TRACE(p.Address);
    // url_ ends in a slash, so the leading one of the address is dropped. The counter gives every
    // page its own profile directory.
    const RunResult shown =
        Chromium({"--dump-dom", url_ + p.Address.substr(1)}, Dir() + "/profile" + std::to_string(n++));
    ASSERT_EQ(shown.status, 0) << shown.err;
    // The page's own script ran, nothing went to the console, and no markup of a stored text became an element.
    EXPECT_NE(shown.out.find("data-script=\"ready\""), std::string::npos);
    EXPECT_EQ(Count(shown.err, ":CONSOLE"), 0) << shown.err;
    // The one element is the page's own script; a stored name that got through unescaped would
    // raise the count.
    EXPECT_EQ(Count(shown.out, "<script"), 1);
    EXPECT_EQ(shown.out.find("<title>x</title>"), std::string::npos);
    if (!p.Args.empty()) {
      const Strings rows = TableRows(shown.out);
      // Besides the header and the total there must be at least one row of data. This also rules
      // out two empty lists passing as equal.
      EXPECT_GT(rows.size(), 2u);
      EXPECT_EQ(rows, TextRows(CommandLine(p.Args)));
    }
    if (p.Address == "/report?by=exchange" || p.Address == "/exchanges") {
      // These pages list the exchanges, so the name must be there in escaped form. Otherwise the
      // checks above would also pass if it had simply been left out.
      EXPECT_NE(shown.out.find("&lt;script&gt;document.title="), std::string::npos);
    }
  }
}

// The page's script sorts a table by a column both ways, numbers as numbers
// and durations by their seconds, the total line left at the foot.
TEST_F(ServeTest, TheBrowserSortsAColumn) {
  if (OnPath("chromium").empty()) GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh)";
  Serve();
  // A figure of a row's words: a count, money in whole units, or "H:MM:SS" in seconds.
  auto figure = [](const std::string& row, int column) {
    std::istringstream words(row);
    std::string w;
    // Reads column + 1 words, leaving w at the wanted one; word 0 is the row's key.
    for (int i = 0; i <= column; ++i) words >> w;
    long total = 0;
    // Each part after a colon multiplies the total so far by 60: "1:02:03" goes 1, 62, 3723. A
    // word without a colon takes one pass, and atol stops at the point, so "316.00" gives 316.
    for (std::size_t at = 0; at <= w.size();) {
      const std::size_t colon = std::min(w.find(':', at), w.size());
      total = total * 60 + std::atol(w.substr(at, colon - at).c_str());
      at = colon + 1;
    }
    return total;
  };
  // A browser does not send the part after "#" to the server, so the order seen here is the work
  // of the page's script. The number picks the column, and a minus sign means descending.
  const struct {
    std::string By, Hash;
    int Column;  // of the row's words: 1 calls, 3 total duration, 5 cost
    bool Down;
  } kCases[] = {
      {"extension", "#sort=-1", 1, true},
      {"extension", "#sort=1", 1, false},
      {"day", "#sort=5", 5, false},  // 316.00 before 3038.00, which their texts' order turns
      {"day", "#sort=-3", 3, true},
  };
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.By + c.Hash);
    const Strings text = TextRows(CommandLine({"report", "--by", c.By}));
    const RunResult shown =
        Chromium({"--dump-dom", url_ + "report?by=" + c.By + c.Hash}, Dir() + "/sort" + std::to_string(n++));
    ASSERT_EQ(shown.status, 0) << shown.err;
    const Strings rows = TableRows(shown.out);
    ASSERT_EQ(rows.size(), text.size());
    EXPECT_EQ(rows.back(), text.back());  // the total line stays at the foot
    // The header and the total are cut off. sorted keeps the page's order for the check below,
    // while same and expected are put in one common order to compare their contents alone.
    Strings sorted(rows.begin() + 1, rows.end() - 1), expected(text.begin() + 1, text.end() - 1), same = sorted;
    std::sort(expected.begin(), expected.end());
    std::sort(same.begin(), same.end());
    EXPECT_EQ(same, expected);  // the same rows
    for (std::size_t i = 1; i < sorted.size(); ++i) {
      const long a = figure(sorted[i - 1], c.Column), b = figure(sorted[i], c.Column);
      // Equal neighbours pass in both directions, so the order of rows with the same figure is
      // left open.
      EXPECT_TRUE(c.Down ? a >= b : a <= b) << sorted[i - 1] << " / " << sorted[i];
    }
  }
}

// The width and height of a PNG file, from its header.
bool PngSize(const std::string& png, uint32_t& width, uint32_t& height) {
  // A PNG begins with an 8-byte signature, then a chunk's 4-byte length and its type at 12, with
  // the width at 16 and the height at 20, 24 bytes in all. The size is checked first, since the
  // reads after it rely on it. On false, width and height are left as they were.
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || png.compare(12, 4, "IHDR") != 0) return false;
  // Big-endian, as PNG stores numbers: bytes 00 00 05 00 give 1280. The cast to unsigned char
  // keeps a byte of 0x80 or more from being sign-extended where char is signed.
  auto be = [&](std::size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(png[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(png[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(png[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(png[at + 3]));
  };
  width = be(16);
  height = be(20);
  return true;
}

TEST_F(ServeTest, TheOverviewAtADesksAndAPhonesWidth) {
  if (OnPath("chromium").empty()) GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh)";
  Serve();
  for (const auto& [width, height] : {std::pair{1280, 900}, std::pair{390, 844}}) {
    const std::string size = std::to_string(width) + "," + std::to_string(height);
    const std::string png = Dir() + "/overview-" + std::to_string(width) + ".png";
    const RunResult shot = Chromium({"--window-size=" + size, "--screenshot=" + png, url_}, Dir() + "/shot" + size);
    ASSERT_EQ(shot.status, 0) << shot.err;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(PngSize(Slurp(png), w, h));
    EXPECT_EQ(w, static_cast<uint32_t>(width));
    EXPECT_EQ(h, static_cast<uint32_t>(height));
    EXPECT_GT(Slurp(png).size(), 20000u);  // a page drawn, not an empty one
    // The pictures lie in the temporary directory, so this is how to look at them after the run.
    if (const char* keep = std::getenv("KVT_KEEP_SCREENSHOTS")) std::system(("cp " + png + " " + keep).c_str());

    // A second run with its own profile, as the first gave only the picture. The counts below are
    // the same for both widths: the narrow page must keep all the content of the wide one.
    const RunResult dom = Chromium({"--window-size=" + size, "--dump-dom", url_}, Dir() + "/dom" + size);
    ASSERT_EQ(dom.status, 0);
    EXPECT_EQ(Count(dom.out, "<h1>"), 1);
    EXPECT_EQ(Count(dom.out, "class=\"card\""), 5);  // calls, minutes, incoming, outgoing, cost
    EXPECT_EQ(Count(dom.out, "<img class=\"chart\""), 2);
    EXPECT_EQ(Count(dom.out, "<table class=\"sortable\""), 3);
    EXPECT_EQ(Count(dom.err, ":CONSOLE"), 0) << dom.err;
  }
}

// A throwaway key and self-signed certificate for 127.0.0.1 in dir, as NAME.key and NAME.crt.
bool MakeCertificate(const std::string& dir, const std::string& name) {
  // "-nodes" leaves the key without a password, so the server can load it unattended. The address
  // is also given as a subjectAltName, because clients match an IP address against that and not
  // against the common name.
  const RunResult r = kvt::testing::Run(
      OnPath("openssl"), {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                          "-keyout", dir + "/" + name + ".key", "-out", dir + "/" + name + ".crt", "-days", "2",
                          "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
  EXPECT_EQ(r.status, 0) << r.err;
  return r.status == 0;
}

// The SHA-256 of the certificate's public key, base64, as Chromium is told to trust it.
std::string KeyPin(const std::string& crt) {
  // After the script, sh takes "pin" as $0 and the path as $1. The path is thus never parsed as
  // shell text and stays one word even with spaces in it.
  const RunResult r =
      kvt::testing::Run("/bin/sh", {"-c",
                                    "openssl x509 -in \"$1\" -pubkey -noout | openssl pkey -pubin -outform der | "
                                    "openssl dgst -sha256 -binary | base64",
                                    "pin", crt});
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out.substr(0, r.out.find_last_not_of("\n") + 1);
}

// curl's status code for the address, trusting only crt; "" when it did not connect.
std::string CurlStatus(const std::string& url, const std::string& crt, const Strings& extra = {}) {
  // The body is thrown away, so the status code is all that reaches standard output. A 401 is no
  // error to curl without --fail and comes back as "401", while a certificate it does not trust
  // makes it exit non-zero.
  Strings args = {"-sS", "--max-time", "20", "--cacert", crt, "-o", "/dev/null", "-w", "%{http_code}"};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(url);
  const RunResult r = kvt::testing::Run(OnPath("curl"), args);
  return r.status == 0 ? r.out : "";
}

class ServeTlsTest : public ServeTest {
 protected:
  void SetUp() override {
    if (OnPath("openssl").empty() || OnPath("curl").empty()) GTEST_SKIP() << "openssl or curl is missing";
    // The directory lasts for the whole suite, so the first test makes both certificates and later
    // ones reuse them; tls.crt stands for the pair.
    if (access((Dir() + "/tls.crt").c_str(), R_OK) != 0) {
      ASSERT_TRUE(MakeCertificate(Dir(), "tls"));
      ASSERT_TRUE(MakeCertificate(Dir(), "other"));
    }
  }
  Strings Tls() const { return {"--cert", Dir() + "/tls.crt", "--key", Dir() + "/tls.key"}; }
};

TEST_F(ServeTlsTest, PagesComeOverHttpsToTheRightUserOnly) {
  const RunResult line = Stncalls(Dir(), {"web-user", "anna"}, Input("s3cret word\n"));
  ASSERT_EQ(line.status, 0) << line.err;
  Spit(Dir() + "/tls-users", line.out);
  Strings args = Tls();
  args.insert(args.end(), {"--auth", Dir() + "/tls-users"});
  const std::string url = Serve(args);
  ASSERT_EQ(url.rfind("https://127.0.0.1:", 0), 0u) << url;
  const std::string report = url + "report?by=extension&format=csv";
  EXPECT_EQ(CurlStatus(report, Dir() + "/tls.crt", {"-u", "anna:s3cret word"}), "200");
  EXPECT_EQ(CurlStatus(report, Dir() + "/tls.crt", {"-u", "anna:wrong"}), "401");
  EXPECT_EQ(CurlStatus(report, Dir() + "/tls.crt"), "401");
  // Another certificate is not this server's: curl trusting only it refuses the connection.
  EXPECT_EQ(CurlStatus(report, Dir() + "/other.crt", {"-u", "anna:s3cret word"}), "");
  // Plain HTTP to the TLS port gets no page.
  const auto plain =
      Get("/report?by=extension&format=csv", {httplib::make_basic_authentication_header("anna", "s3cret word")});
  // Either outcome is accepted: no response at all, or one with a status other than 200.
  EXPECT_FALSE(plain && plain->status == 200);
  EXPECT_EQ(server_.Stop(), 0) << server_.Err();
  // Neither the handshake that curl broke off nor the plain HTTP request may leave a line in the
  // server's error output.
  EXPECT_EQ(server_.Err(), "");
}

TEST_F(ServeTlsTest, TheBrowserLoadsThePageOverHttps) {
  if (OnPath("chromium").empty()) GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh)";
  const std::string url = Serve(Tls());
  ASSERT_EQ(url.rfind("https://", 0), 0u) << url;
  // Chromium then accepts the self-signed certificate by its key alone, with other certificate
  // checks unchanged. The option works only together with --user-data-dir, which Chromium()
  // passes.
  const RunResult shown =
      Chromium({"--ignore-certificate-errors-spki-list=" + KeyPin(Dir() + "/tls.crt"), "--dump-dom", url + "exchanges"},
               Dir() + "/tls-profile");
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("data-script=\"ready\""), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("north"), std::string::npos);
}

TEST_F(ServeTlsTest, BadCertificatesAreRefusedBeforeListening) {
  const std::string d = Dir();
  // The certificate's own key, but under a password.
  const RunResult locked = kvt::testing::Run(
      OnPath("openssl"), {"pkey", "-in", d + "/tls.key", "-aes128", "-passout", "pass:x", "-out", d + "/locked.key"});
  ASSERT_EQ(locked.status, 0) << locked.err;
  // Status 2 is for one option given without the other, status 1 for files that cannot be used:
  // missing, not matching, of the wrong kind or locked. The message must name the option, the file
  // or the expected format.
  const struct {
    Strings Args;
    int Status;
    std::string Named;  // in the message
  } kCases[] = {
      {{"--cert", d + "/none.crt", "--key", d + "/tls.key"}, 1, d + "/none.crt"},
      {{"--key", d + "/tls.key"}, 2, "--cert"},
      {{"--cert", d + "/tls.crt"}, 2, "--key"},
      {{"--cert", d + "/tls.crt", "--key", d + "/other.key"}, 1, d + "/other.key"},
      {{"--cert", d + "/tls.key", "--key", d + "/tls.key"}, 1, "PEM"},
      {{"--cert", d + "/tls.crt", "--key", d + "/tls.crt"}, 1, "PEM"},
      {{"--cert", d + "/tls.crt", "--key", d + "/locked.key"}, 1, d + "/locked.key"},
  };
  for (const auto& c : kCases) {
    Strings args = {"serve", "--db", Db(), "--listen", "127.0.0.1:0"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const RunResult r = Stncalls(d, args);
    EXPECT_EQ(r.status, c.Status) << c.Named;
    EXPECT_NE(r.err.find(c.Named), std::string::npos) << r.err;
    // The address is printed on standard output once the server is up, so empty output shows that
    // none was announced.
    EXPECT_EQ(r.out, "");
  }
}

// On an address others reach, passwords over plain HTTP are served but said once; over TLS nothing is said.
TEST_F(ServeTlsTest, PlainHttpBeyondLoopbackWarnsOnce) {
  const RunResult line = Stncalls(Dir(), {"web-user", "anna"}, Input("pw\n"));
  Spit(Dir() + "/warn-users", line.out);
  const Strings auth = {"--auth", Dir() + "/warn-users"};
  ASSERT_EQ(Serve(auth, "0.0.0.0:0").rfind("http://", 0), 0u);
  const auto res = Get("/exchanges", {httplib::make_basic_authentication_header("anna", "pw")});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(server_.Stop(), 0);
  EXPECT_EQ(Count(server_.Err(), "--cert"), 1) << server_.Err();
  // One line break in all means the warning is the only line, even after a request that carried a
  // password.
  EXPECT_EQ(Count(server_.Err(), "\n"), 1) << server_.Err();

  const std::string said = server_.Err();
  Strings tls = Tls();
  tls.insert(tls.end(), auth.begin(), auth.end());
  ASSERT_EQ(Serve(tls, "0.0.0.0:0").rfind("https://", 0), 0u);
  EXPECT_EQ(server_.Stop(), 0);
  // server_ is used for a second run, so the text the first one left is cut off before the
  // comparison. The min keeps the position within the string, as substr throws when it starts
  // beyond the end.
  EXPECT_EQ(server_.Err().substr(std::min(said.size(), server_.Err().size())), "");  // nothing more
}

}  // namespace
}  // namespace kvt::stncalls

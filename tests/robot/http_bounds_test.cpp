// The robot's HTTP as a hostile client meets it, through raw sockets on
// loopback: a request line or header block that never ends, bodies without
// a length or with two, transfer codings in any spelling, a declared body
// over the limit, connections that stall, more connections than threads.
// Each answer comes at once, the memory a connection can make the robot
// hold stays bounded (read from /proc), and nothing is stored.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "http/form_fields.h"
#include "http/robot_server.h"
#include "simulation/installed_countries.h"
#include "site/robot_site.h"
#include "tests/robot/test_database.h"

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// 128 × 1024 = 131072 bytes, handed to the site as sizeLimit in SetUp. The Russian 413 page is
// expected to say "128 КБ", so a change here needs the same change in that expectation.
constexpr std::size_t kTestLimit = 128 * 1024;

// The resident memory of this process (the robot runs in it), in bytes.
std::size_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // Such a line reads like "VmRSS:   5120 kB". The six letters of the label are cut off, stoul
    // skips the blanks and stops before "kB", and the factor turns kilobytes into bytes: 5120 ×
    // 1024 = 5242880.
    if (line.starts_with("VmRSS:")) return std::stoul(line.substr(6)) * 1024;
  }
  return 0;
}

// One client connection on loopback, with every wait bounded.
class RawClient {
 public:
  // The constructor never fails a test itself. It keeps the outcome of connect() for connected(),
  // and a test that cares asks there.
  explicit RawClient(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // Two seconds for one send or recv call, not for a whole exchange. Without it a silent server
    // would hold recv() for good and Receive could not look at its deadline. A wait can therefore
    // run past the time asked for: with 3 s asked and nothing arriving, recv gives up at 2 s and
    // again at 4 s, and only then does the loop end.
    const timeval wait{2, 0};
    ::setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  }
  ~RawClient() { ::close(socket_); }
  // The object owns its descriptor. A copy would close the same number twice, perhaps after the
  // system had given it to another connection.
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return connected_; }

  // False once the server no longer takes what is sent.
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      // send() may take only a part, so the loop cuts off what went and offers the rest.
      // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
      // would end the whole test process.
      const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      // Also reached when the send buffer stays full for the 2 s of the socket's timeout, so a
      // server that merely stops reading counts as one that takes no more.
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  // What arrives within `within`, until the connection closes or `enough` holds.
  std::string Receive(std::chrono::milliseconds within,
                      const std::function<bool(std::string_view)>& enough = nullptr) {
    // The result is everything received since the connection opened, not just what this call read,
    // because received_ is never emptied. The condition is tested before each read, so a call
    // returns at once when the text already held is enough.
    const auto deadline = Clock::now() + within;
    char buffer[4096];
    while (Clock::now() < deadline && !(enough && enough(received_))) {
      const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
      // Zero bytes is the peer's orderly close. What came before it stays in received_ and is
      // still returned.
      if (got == 0) {
        closed_ = true;
        break;
      }
      if (got < 0) {
        // Only the socket's own timeout ran out. The connection is still good, so the loop goes
        // back to check the deadline.
        if (errno == EAGAIN || errno == EWOULDBLOCK) continue;
        // Other errors, a reset among them, count as closed just as an orderly end does.
        closed_ = true;
        break;
      }
      received_.append(buffer, static_cast<std::size_t>(got));
    }
    return received_;
  }

  // A whole answer: its head and the body its length announces.
  std::string Answer(std::chrono::milliseconds within = 5s) {
    return Receive(within, [](std::string_view text) {
      // The interim answer has a blank line of its own and no length, so it must be stepped over
      // before the final head is looked for.
      if (text.starts_with(kContinue)) text.remove_prefix(kContinue.size());
      const std::size_t end = text.find("\r\n\r\n");
      const std::size_t length = text.find("Content-Length: ");
      // A length found after the blank line belongs to the body and does not count. Without a
      // length in the head the answer is never held complete, and Receive goes on until the
      // connection closes or the time is up.
      if (end == std::string::npos || length == std::string::npos || length > end) return false;
      // The 16 is the length of "Content-Length: ", the 4 that of the blank line's bytes, and
      // stoul stops at the first character that is no digit. With the head ending at 150 and a
      // length of 200, the answer is whole at 150 + 4 + 200 = 354 bytes.
      return text.size() >= end + 4 + std::stoul(std::string(text.substr(length + 16, 12)));
    });
  }

  bool closed() const { return closed_; }

  static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

 private:
  int socket_;
  bool connected_ = false;
  // Set by Receive alone, so a test must read from the connection before it asks closed().
  bool closed_ = false;
  std::string received_;
};

// The first line of the text, or all of it when no line end has come; no answer gives an empty
// string. After an interim answer this is the "100 Continue" line, not the final status.
std::string Status(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

// Runs a real robot inside the test process: SetUp builds the database, the store and the site
// over it, and each test calls Start with its own limits before it opens a connection. The server
// runs on serving_ while the test thread plays the client, and the two share log_ under logMutex_.
// TearDown stops the server and joins the thread before the members go. They are declared in order
// of dependence, so the server is destroyed before the site and the site before the store.
class HttpBoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    database_ = std::make_unique<testing::TestDatabase>(DatabaseEngine::kSqlite);
    store_ = EntryStore::Open(database_->address(), 2);
    RobotSettings settings;
    settings.period.start = DateTime::FromCivil(2012, 3, 5, 8, 0, 0);
    settings.period.end = DateTime::FromCivil(2012, 3, 6, 8, 0, 0);
    settings.deadline = DateTime::FromCivil(2099, 3, 20, 12, 0, 0);
    settings.sizeLimit = kTestLimit;
    // The clock stands still at 2012-03-10 09:00:00, after the period and long before the
    // deadline. The access log test expects exactly this time at the head of its lines.
    site_ = std::make_unique<RobotSite>(settings, *store_, testing::InstalledCountries(), nullptr,
                                        [] { return DateTime::FromCivil(2012, 3, 10, 9, 0, 0); });
  }

  void Start(ServerLimits limits) {
    // Takes the place of any accessLog in the limits passed in. The lock is needed because the
    // test thread may read log_ while the server is still adding lines.
    limits.accessLog = [this](const std::string& line) {
      const std::lock_guard<std::mutex> lock(logMutex_);
      log_.push_back(line);
    };
    server_ = std::make_unique<RobotServer>(*site_, std::move(limits));
    // Port 0 lets the system pick a free one, so tests running side by side do not collide; the
    // number picked comes back and is kept for the clients.
    const std::optional<int> port = server_->Bind("127.0.0.1", 0);
    ASSERT_TRUE(port);
    port_ = *port;
    serving_ = std::thread([this] { server_->Run(); });
  }

  void TearDown() override {
    if (server_) server_->Stop();
    // Not joinable when Start was never called or gave up at the bind. Otherwise the join is
    // required: destroying a std::thread that is still joinable ends the process.
    if (serving_.joinable()) serving_.join();
  }

  // A short exchange on a connection of its own.
  std::string Exchange(const std::string& request) {
    // The client lives only for this call, so its connection is closed on return and does not
    // count against the next exchange.
    RawClient client(port_);
    EXPECT_TRUE(client.connected());
    client.Send(request);
    return client.Answer();
  }

  std::size_t Stored() const { return store_->Latest().size(); }

  std::vector<std::string> Log() {
    // The copy is made under the lock, so the caller can walk through it while the server adds
    // more lines.
    const std::lock_guard<std::mutex> lock(logMutex_);
    return log_;
  }

  std::unique_ptr<testing::TestDatabase> database_;
  std::unique_ptr<EntryStore> store_;
  std::unique_ptr<RobotSite> site_;
  std::unique_ptr<RobotServer> server_;
  std::thread serving_;
  int port_ = 0;
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

// Sends `filler` again and again after `start` until the server answers or
// `most` bytes went; returns the answer and how much went.
std::pair<std::string, std::size_t> Flood(int port, const std::string& start, const std::string& filler,
                                          std::size_t most) {
  RawClient client(port);
  // Only fillers sent whole are counted; one cut short by a refusal is left out. The count also
  // includes bytes still lying in the sockets' buffers, so it runs ahead of what the robot has
  // read.
  std::size_t sent = start.size();
  client.Send(start);
  while (sent < most && client.Send(filler)) sent += filler.size();
  return {client.Answer(3s), sent};
}

TEST_F(HttpBoundsTest, AnEndlessRequestLineOrHeaderBlockIsRefusedAtOnceWithBoundedMemory) {
  Start({.threads = 2});
  struct Case {
    const char* what;
    std::string start, filler;
  };
  // Each line has 8 bytes, so a filler of 64 kB holds 8192 whole header fields, and fillers sent
  // one after another stay well formed.
  std::string shortLines;
  while (shortLines.size() < 64 * 1024) shortLines += "X-A: b\r\n";
  const Case cases[] = {
      {"a request line without its end", "GET /", std::string(64 * 1024, 'a')},
      {"short header lines without end", "GET / HTTP/1.1\r\n", shortLines},
      {"one header line without end", "GET / HTTP/1.1\r\nX-Long: ", std::string(64 * 1024, 'v')},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.what);
    // Measured anew for each case, so that what an earlier one left behind is not charged to this
    // one. The filler already exists by now and is part of the starting figure.
    const std::size_t before = ResidentBytes();
    // The 24 MB offered is three times the bound checked below: a robot that read on to the end
    // would fail that check, while the 8 MB leave room for the sockets' buffers.
    const auto [answer, sent] = Flood(port_, one.start, one.filler, 24 * 1024 * 1024);
    EXPECT_EQ(Status(answer), "HTTP/1.1 431 Request Header Fields Too Large") << answer.substr(0, 200);
    EXPECT_LT(sent, 8u * 1024 * 1024) << "the robot stopped reading long before";
    EXPECT_LT(ResidentBytes(), before + 4 * 1024 * 1024) << "what a connection made the robot hold";
  }
  // More fields than a browser sends, within the size.
  std::string many = "GET / HTTP/1.1\r\nHost: x\r\n";
  // With Host that makes 121 fields but only 1117 bytes in all, so it is their number that brings
  // the refusal and not the size of the block.
  for (int field = 0; field < 120; ++field) many += "X-" + std::to_string(field) + ": y\r\n";
  EXPECT_EQ(Status(Exchange(many + "\r\n")), "HTTP/1.1 431 Request Header Fields Too Large");
  // The robot serves on.
  EXPECT_EQ(Status(Exchange("GET / HTTP/1.1\r\nHost: x\r\n\r\n")), "HTTP/1.1 200 OK");
}

TEST_F(HttpBoundsTest, ABodyIsTakenOnlyWithOneDeclaredLengthWithinTheLimit) {
  Start({.threads = 2});
  // Left open on purpose: each case adds its own headers and then the blank line that ends the
  // head.
  const std::string form = "POST /submit.json HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\n";
  const std::string body = "--b\r\nContent-Disposition: form-data; name=\"pasted\"\r\n\r\nnot a log\r\n--b--\r\n";
  struct Case {
    const char* what;
    std::string headers;
    const char* status;
  };
  // A request with no length to go by gets 411, one whose headers contradict each other or cannot
  // be read gets 400. The body has 72 bytes, so the pair 72 and 5 would pass a reader that takes
  // the first length, "72, 72" one that stops at the comma, and "12a" one that stops at the
  // letter.
  const Case cases[] = {
      {"no length and no coding", "", "HTTP/1.1 411 Length Required"},
      {"chunked", "Transfer-Encoding: chunked\r\n", "HTTP/1.1 411 Length Required"},
      {"a coding in capitals", "TRANSFER-ENCODING: CHUNKED\r\n", "HTTP/1.1 411 Length Required"},
      {"a coding that is not chunked", "Transfer-Encoding: gzip\r\n", "HTTP/1.1 411 Length Required"},
      {"a blank before the colon", "Transfer-Encoding : chunked\r\n", "HTTP/1.1 400 Bad Request"},
      {"a coding beside a length",
       "Transfer-Encoding: chunked\r\nContent-Length: " + std::to_string(body.size()) + "\r\n", "HTTP/1.1 400 Bad Request"},
      {"two lengths, the right one first",
       "Content-Length: " + std::to_string(body.size()) + "\r\nContent-Length: 5\r\n", "HTTP/1.1 400 Bad Request"},
      {"two equal lengths",
       "Content-Length: " + std::to_string(body.size()) + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n",
       "HTTP/1.1 400 Bad Request"},
      {"a list of lengths", "Content-Length: " + std::to_string(body.size()) + ", " + std::to_string(body.size()) + "\r\n",
       "HTTP/1.1 400 Bad Request"},
      {"a length that is no number", "Content-Length: 12a\r\n", "HTTP/1.1 400 Bad Request"},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.what);
    RawClient client(port_);
    client.Send(form + one.headers + "\r\n");
    // The answer comes before the body is sent (the client waits for it).
    const auto start = Clock::now();
    const std::string answer = client.Answer(3s);
    EXPECT_EQ(Status(answer), one.status) << answer.substr(0, 300);
    EXPECT_LT(Clock::now() - start, 2s) << "answered at once";
    // Sent only after the answer was judged, and its result is ignored, since the server may have
    // closed by then. The count after the loop shows that none of these late bodies became an
    // entry.
    client.Send(body);
  }
  EXPECT_EQ(Stored(), 0u);
}

TEST_F(HttpBoundsTest, ABodyOverTheLimitIsRefusedBeforeAByteOfItIsRead) {
  Start({.threads = 2});
  // The length declared is 1 GB against a limit of 128 kB, and not one byte of it is ever sent. An
  // answer can thus only come from the head.
  const std::string head = "POST /submit HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\n"
                           "Content-Length: 1073741824\r\n";
  RawClient declared(port_);
  declared.Send(head + "Accept-Language: ru\r\n\r\n");
  const auto start = Clock::now();
  const std::string answer = declared.Answer(3s);
  EXPECT_EQ(Status(answer), "HTTP/1.1 413 Payload Too Large");
  EXPECT_LT(Clock::now() - start, 1s);
  EXPECT_TRUE(Has(answer, "128 КБ")) << "the page says the limit, in words";
  EXPECT_TRUE(Has(answer, "<html lang=\"ru\">")) << "in the client's language";
  // Asked first whether to send it: told no, never "100 Continue".
  RawClient asking(port_);
  asking.Send(head + "Expect: 100-continue\r\n\r\n");
  // Status reads the very first line received, so an interim "100 Continue" ahead of the refusal
  // would fail here.
  EXPECT_EQ(Status(asking.Answer(3s)), "HTTP/1.1 413 Payload Too Large");
  // Within the limit the same question is answered "go on", and the upload is checked.
  const std::string body = "--b\r\nContent-Disposition: form-data; name=\"pasted\"\r\n\r\nnot a log\r\n--b--\r\n";
  RawClient welcome(port_);
  welcome.Send("POST /submit.json HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\n"
               "Expect: 100-continue\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
  // Compared with everything received so far, so the interim answer must come alone while the body
  // is still held back.
  EXPECT_EQ(welcome.Receive(3s, [](std::string_view got) { return Has(std::string(got), "\r\n\r\n"); }),
            "HTTP/1.1 100 Continue\r\n\r\n");
  welcome.Send(body);
  // The text received still begins with the interim answer, which Status would return, so the
  // final status line is searched for instead. The 422 shows that the body was read and its
  // content judged.
  EXPECT_TRUE(Has(welcome.Answer(), "HTTP/1.1 422 Unprocessable Entity"));
  // The small forms take a small body.
  RawClient signIn(port_);
  // One byte over the small forms' limit, which the page gives as 64 kB, is still well under the
  // 128 kB for uploads. The refusal therefore has to come from the limit of the small forms.
  signIn.Send("POST /desk/sign-in HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
              "Content-Length: " + std::to_string(kFormOverhead + 1) + "\r\n\r\n");
  const std::string refused = signIn.Answer(3s);
  EXPECT_EQ(Status(refused), "HTTP/1.1 413 Payload Too Large");
  EXPECT_TRUE(Has(refused, "The form sent is over the limit of 64 kB")) << "a typed form is told of its own limit";
  EXPECT_FALSE(Has(refused, "Logs are seldom")) << refused;
  EXPECT_EQ(Stored(), 0u);
}

TEST_F(HttpBoundsTest, StalledConnectionsNeverKeepTheRestFromBeingServed) {
  // The two time limits are short to keep the test quick, yet longer than the 1 s each round below
  // may take. The first round is thus served while the stalled clients still hold on, not because
  // they were dropped.
  Start({.threads = 2, .headerSeconds = 2, .readTimeoutSeconds = 2});
  // Four times as many stalled clients as handler threads: heads without
  // their end, and a body that stops halfway.
  std::vector<std::unique_ptr<RawClient>> stalled;
  for (int at = 0; at < 8; ++at) {
    stalled.push_back(std::make_unique<RawClient>(port_));
    // The even ones never send the blank line that ends the head. The odd ones finish it, declare
    // 1000 bytes and stop after 5.
    stalled.back()->Send(at % 2 == 0 ? "GET / HTTP/1.1\r\nHost: x\r\n"
                                     : "POST /submit HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; "
                                       "boundary=b\r\nContent-Length: 1000\r\n\r\n--b\r\n");
  }
  for (int round = 0; round < 3; ++round) {
    const auto start = Clock::now();
    EXPECT_EQ(Status(Exchange("GET /received.json HTTP/1.1\r\nHost: x\r\n\r\n")), "HTTP/1.1 200 OK");
    EXPECT_LT(Clock::now() - start, 1s) << "served beside the stalled ones";
  }
  // Each stalled one is told so once its time is up, and dropped.
  for (const auto& client : stalled) {
    // Waits for the end of the page. The 5 s leave room for the robot's 2 s limits to run out
    // first.
    const std::string answer = client->Receive(5s, [](std::string_view got) { return Has(std::string(got), "</html>"); });
    EXPECT_EQ(Status(answer), "HTTP/1.1 408 Request Timeout");
  }
  EXPECT_EQ(Stored(), 0u);
}

TEST_F(HttpBoundsTest, ConnectionsAreBoundedAndAnIdleOneIsClosed) {
  Start({.threads = 2, .keepAliveSeconds = 1, .connections = 4});
  std::vector<std::unique_ptr<RawClient>> open;
  // The vector keeps all four connections open, and each is answered before the next one opens, so
  // the robot has certainly taken all four places when the fifth arrives.
  for (int at = 0; at < 4; ++at) {
    open.push_back(std::make_unique<RawClient>(port_));
    open.back()->Send("GET /received.json HTTP/1.1\r\nHost: x\r\n\r\n");
    // Answer returns as soon as the announced body is complete and does not wait for a close. This
    // keeps the loop well within the one second after which an idle connection is dropped.
    EXPECT_EQ(Status(open.back()->Answer()), "HTTP/1.1 200 OK");
  }
  RawClient fifth(port_);
  fifth.Send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(Status(fifth.Answer()), "HTTP/1.1 503 Service Unavailable");
  // An idle keep-alive connection is closed after its time, making room.
  for (const auto& client : open) {
    // Without a condition this reads until the server closes or the time is up, and it is this
    // read that lets closed() notice the end.
    client->Receive(3s);
    EXPECT_TRUE(client->closed());
  }
  EXPECT_EQ(Status(Exchange("GET / HTTP/1.1\r\nHost: x\r\n\r\n")), "HTTP/1.1 200 OK");
}

TEST_F(HttpBoundsTest, HostileHeadersAndAddressesGetAnAnswerNeverACrash) {
  Start({.threads = 2});
  // Each pair is a whole request and the status line it must get. The last body has exactly the 9
  // bytes it declares, so the robot is not left waiting for more: the 400 is for a form that lacks
  // its closing boundary.
  const std::pair<std::string, const char*> cases[] = {
      {"GET / HTTP/1.1\r\nHost: x\r\nAccept-Language: ru\x01\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"GET http://evil.example/ HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"GET /%00%ff%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"BREW / HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
      {"GET / HTTP/2.0\r\nHost: x\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"GET / HTTP/1.2\r\nHost: x\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"GET / HTTP/1.1x\r\nHost: x\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"\r\nGARBAGE\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"GET /receipt/AAAA-AAAA-AAAA-AAAA?lang=%ZZ&&=&lang HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"POST /submit HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: 9\r\n\r\n"
       "--b\r\nxxxx",
       "HTTP/1.1 400 Bad Request"},
  };
  for (const auto& [request, status] : cases) {
    SCOPED_TRACE(request.substr(0, 60));
    EXPECT_EQ(Status(Exchange(request)), status);
  }
  EXPECT_EQ(Status(Exchange("GET / HTTP/1.1\r\nHost: x\r\n\r\n")), "HTTP/1.1 200 OK");
  // Each request has its line in the access log, without a control byte of the path.
  for (const std::string& line : Log()) {
    // The length is given because the set begins with a zero byte; read as a C string it would be
    // empty and match nothing.
    EXPECT_EQ(line.find_first_of(std::string("\x00\x01\r\n", 4)), std::string::npos) << line;
  }
}

TEST_F(HttpBoundsTest, PagesAreCompressedWithGzipWhenTheBrowserTakesIt) {
  Start({.threads = 2});
  httplib::Client client("127.0.0.1", port_);
  // Otherwise the library would unpack the body itself, and neither its packed size nor its bytes
  // could be checked.
  client.set_decompress(false);
  const httplib::Result plain = client.Get("/");
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->has_header("Content-Encoding"));
  const httplib::Result packed = client.Get("/", {{"Accept-Encoding", "br, gzip;q=0.8"}});
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->get_header_value("Content-Encoding"), "gzip");
  // Tells caches to keep the packed and the plain page apart, as the same address gives both.
  EXPECT_EQ(packed->get_header_value("Vary"), "Accept-Encoding");
  EXPECT_LT(packed->body.size(), plain->body.size() / 2);
  // gunzip gives the page.
  z_stream stream{};
  // 15 is the largest window, and adding 16 makes zlib expect a gzip header and trailer instead of
  // its own.
  ASSERT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
  // One byte more than the page, so that an output one byte too long shows up in the comparison
  // below instead of being cut to the right size.
  std::string unpacked(plain->body.size() + 1, '\0');
  std::string compressed = packed->body;
  stream.next_in = reinterpret_cast<Bytef*>(compressed.data());
  stream.avail_in = static_cast<uInt>(compressed.size());
  stream.next_out = reinterpret_cast<Bytef*>(unpacked.data());
  stream.avail_out = static_cast<uInt>(unpacked.size());
  // Z_STREAM_END comes only when the stream is complete, its check sum holds and the output fitted
  // into the buffer.
  EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
  unpacked.resize(stream.total_out);
  inflateEnd(&stream);
  EXPECT_EQ(unpacked, plain->body);
  // A weight of 0 means the client refuses gzip, though the word stands in the header, so the page
  // must come plain.
  EXPECT_FALSE(client.Get("/", {{"Accept-Encoding", "gzip;q=0, br"}})->has_header("Content-Encoding"));
}

TEST_F(HttpBoundsTest, TheAccessLogHasALinePerRequestWithoutTheQuery) {
  Start({.threads = 2});
  Exchange("GET /receipt/AAAA-AAAA-AAAA-AAAA?secret=1 HTTP/1.1\r\nHost: x\r\n\r\n");
  Exchange("GET /received.json HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: 203.0.113.7\r\n\r\n");
  ASSERT_TRUE([&] {
    // A client may have its answer before the line is in the log, so this waits for both lines, up
    // to 100 × 10 ms = 1 s.
    for (int wait = 0; wait < 100 && Log().size() < 2; ++wait) std::this_thread::sleep_for(10ms);
    return Log().size() == 2;
  }());
  const std::vector<std::string> lines = Log();
  EXPECT_TRUE(lines[0].starts_with("2012-03-10T09:00:00Z 127.0.0.1 GET /receipt/AAAA-AAAA-AAAA-AAAA 404 ")) << lines[0];
  EXPECT_FALSE(Has(lines[0], "secret"));
  EXPECT_TRUE(lines[0].ends_with("ms"));
  // The address logged is that of the connection itself; the one claimed in X-Forwarded-For must
  // not appear.
  EXPECT_TRUE(lines[1].starts_with("2012-03-10T09:00:00Z 127.0.0.1 GET /received.json 200 ")) << "no proxy trusted";
}

TEST(RobotServerBindTest, ASecondRobotOnATakenAddressIsRefusedWithTheReason) {
  testing::TestDatabase database(DatabaseEngine::kSqlite);
  auto store = EntryStore::Open(database.address(), 1);
  RobotSettings settings;
  // No request is ever served here, as neither server runs, so default settings and an empty time
  // will do.
  RobotSite site(settings, *store, testing::InstalledCountries(), nullptr, [] { return DateTime{}; });
  RobotServer first(site, {.threads = 1});
  std::string problem;
  const std::optional<int> port = first.Bind("127.0.0.1", 0, &problem);
  ASSERT_TRUE(port) << problem;
  RobotServer second(site, {.threads = 1});
  // The first server still holds the port that was picked for it, so the same number is sure to be
  // taken.
  EXPECT_FALSE(second.Bind("127.0.0.1", *port, &problem));
  EXPECT_TRUE(Has(problem, "in use")) << problem;
  // Nor any address of the machine on that port.
  EXPECT_FALSE(second.Bind("0.0.0.0", *port, &problem));
}

TEST(FormFieldsTest, MultipartAndUrlencodedFormsAreReadOrRefusedWhole) {
  // Puts the awkward but valid spellings into one form: text before the first boundary and after
  // the last, escaped quotes in a file name, a header name in small letters, a name without
  // quotes, an empty value, and a content line that only resembles a boundary.
  const std::string body =
      "preamble\r\n--XyZ\r\nContent-Disposition: form-data; name=\"log\"; filename=\"a \\\"b\\\".adi\"\r\n"
      "Content-Type: application/octet-stream\r\n\r\n<EOH>\r\n- -XyZ\r\n--XyZ\r\n"
      "content-disposition: form-data; name=call\r\n\r\nUA3XYZ\r\n--XyZ\r\nContent-Disposition: form-data; "
      "name=\"empty\"\r\n\r\n\r\n--XyZ--\r\nepilogue";
  const std::optional<FormFields> form = FormFields::Parse("multipart/form-data; boundary=\"XyZ\"", body);
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->multipart());
  ASSERT_EQ(form->parts().size(), 3u);
  EXPECT_EQ(form->Find("log")->fileName, "a \"b\".adi");
  // The line break just before a boundary belongs to the boundary, so the value keeps its inner
  // "\r\n" but not the last one.
  EXPECT_EQ(form->Value("log"), "<EOH>\r\n- -XyZ");
  EXPECT_EQ(form->Value("call"), "UA3XYZ");
  // Value gives an empty string both for an empty field and for a missing one; Has tells them
  // apart.
  EXPECT_TRUE(form->Has("empty"));
  EXPECT_EQ(form->Value("empty"), "");
  EXPECT_EQ(form->Value("missing"), "");

  // In turn: no closing boundary, a disposition other than form-data, no disposition at all, no
  // boundary in the text, and a part that ends within its headers. One bad part refuses the whole
  // form.
  const char* const broken[] = {
      "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nno end",
      "--XyZ\r\nContent-Disposition: attachment; name=\"a\"\r\n\r\nx\r\n--XyZ--",
      "--XyZ\r\nContent-Type: text/plain\r\n\r\nx\r\n--XyZ--",
      "no boundary at all",
      "--XyZ\r\nContent-Disposition: form-data; name=\"a\"",
  };
  for (const char* text : broken) {
    EXPECT_FALSE(FormFields::Parse("multipart/form-data; boundary=XyZ", text)) << text;
  }
  EXPECT_FALSE(FormFields::Parse("multipart/form-data", body)) << "no boundary named";
  std::string many;
  // The loop runs through kMostFormParts itself and so makes one part too many. Each part is well
  // formed, so only their number can be the cause of the refusal.
  for (std::size_t at = 0; at <= kMostFormParts; ++at) many += "--XyZ\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\nv\r\n";
  EXPECT_FALSE(FormFields::Parse("multipart/form-data; boundary=XyZ", many + "--XyZ--"));

  const std::optional<FormFields> plain =
      FormFields::Parse("Application/X-WWW-Form-Urlencoded; charset=utf-8", "name=Ivan+P%C3%A9trov&csrf=a%2Bb&bad=%zz");
  ASSERT_TRUE(plain);
  // The plus becomes a blank and %C3%A9 the two bytes of é in UTF-8. In the next field %2B gives a
  // real plus, and "%zz", which is no valid escape, stays as it was sent.
  EXPECT_EQ(plain->Value("name"), "Ivan Pétrov");
  EXPECT_EQ(plain->Value("csrf"), "a+b");
  EXPECT_EQ(plain->Value("bad"), "%zz");
  // The result is a form without parts, not a refusal, which is why it can be dereferenced here.
  EXPECT_TRUE(FormFields::Parse("text/plain", "csrf=x")->parts().empty()) << "another type holds no form";
  EXPECT_EQ(CookieValue("theme=dark; velmora_desk=abc; x", "velmora_desk"), "abc");
  EXPECT_EQ(PercentDecoded("/desk/entry/UA3XYZ%2FP", false), "/desk/entry/UA3XYZ/P");
}

}  // namespace
}  // namespace velmora

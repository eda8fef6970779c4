#include "http/robot_server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <unordered_set>
#include <utility>

#include "contest/ascii.h"
#include "http/form_fields.h"
#include "http/gzip.h"
#include "site/robot_texts.h"

namespace velmora {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr int kListenQueue = 1024;
// A body at the slowest rate still taken: a 5 MB log in under two minutes.
constexpr std::size_t kSlowestBodyBytesPerSecond = 64 * 1024;
// After a refusal the connection is closed once the client has had time to
// read the answer: what it still sends is read and dropped, within bounds.
constexpr std::size_t kMostDrained = 1024 * 1024;
constexpr auto kDrainTime = std::chrono::seconds(2);
// Smaller answers are sent as they are: compressing them saves nothing.
constexpr std::size_t kSmallestCompressed = 1024;

// A request as the sites need it: the HTTP of it read and checked.
struct HttpRequest {
  std::string method;
  std::string path;  // percent-decoded, without the query
  std::vector<std::pair<std::string, std::string>> query;
  std::string contentType, acceptLanguage, acceptEncoding, cookie, forwardedFor, forwardedProto;
  std::string body;
  std::string peer;  // the connection's address
};

// What goes back: the site's answer, and whether to compress it.
// A file answered as the body: removed once its answer is done with,
// sent or not (the connection gone, the server stopped first).
struct FileToRemove {
  std::string path;
  explicit FileToRemove(std::string file) : path(std::move(file)) {}
  FileToRemove(const FileToRemove&) = delete;
  FileToRemove& operator=(const FileToRemove&) = delete;
  ~FileToRemove() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
};

struct HttpAnswer {
  Answer answer;
  bool gzip = false;
  std::shared_ptr<FileToRemove> file = {};  // answer.bodyFile's
};

// A route's call: the request, the address's parts, the form and the page's language.
struct RouteCall {
  const HttpRequest& request;
  const std::smatch& match;
  const FormFields& form;
  PageLanguage language;
  Reply reply;

  std::string Part(std::size_t index) const { return match[index].str(); }
  std::string Query(std::string_view name) const { return ParameterValue(request.query, name); }
};

struct Route {
  const char* method;
  std::regex path;
  std::function<Answer(const RouteCall&)> answer;
};

Reply ReplyOf(std::string_view path) { return path.ends_with(".json") ? Reply::kJson : Reply::kPage; }

bool IsCompressible(std::string_view contentType) {
  const std::string type = MediaTypeOf(contentType);
  return type == "text/html" || type == "application/json" || type == "text/csv";
}

// "::ffff:127.0.0.1" is 127.0.0.1.
std::string AddressText(const net::ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).to_string();
  }
  return address.to_string();
}

// The last address a proxy added to X-Forwarded-For: the one it saw.
std::string LastForwarded(std::string_view forwarded) {
  const std::size_t comma = forwarded.rfind(',');
  return std::string(Trimmed(comma == std::string_view::npos ? forwarded : forwarded.substr(comma + 1), kSpaceAndTab));
}

template <typename Name>
std::string Field(const http::fields& fields, Name name) {
  const auto found = fields.find(name);
  return found == fields.end() ? std::string() : std::string(found->value());
}

// The log and the station fields of the upload form.
Submission SubmissionOf(const FormFields& form) {
  Submission submission;
  if (const FormPart* log = form.Find("log")) {
    submission.file = log->content;
    submission.fileName = log->fileName;
  }
  submission.pasted = form.Value("pasted");
  submission.call = form.Value("call");
  submission.category = form.Value("category");
  submission.name = form.Value("name");
  submission.email = form.Value("email");
  submission.club = form.Value("club");
  submission.operators = form.Value("operators");
  return submission;
}

}  // namespace

PageLanguage ChooseLanguage(std::string_view langParameter, std::string_view acceptLanguage) {
  if (const auto chosen = PageLanguageOf(langParameter)) return *chosen;
  // "ru-RU,ru;q=0.9,en-US;q=0.8": the highest weight of a language we have.
  PageLanguage best = PageLanguage::kEnglish;
  double bestWeight = 0.0;
  while (!acceptLanguage.empty()) {
    const std::size_t comma = acceptLanguage.find(',');
    std::string_view item = acceptLanguage.substr(0, comma);
    acceptLanguage = comma == std::string_view::npos ? "" : acceptLanguage.substr(comma + 1);
    double weight = 1.0;
    if (const std::size_t semicolon = item.find(';'); semicolon != std::string_view::npos) {
      const std::string_view parameter = Trimmed(item.substr(semicolon + 1), kSpaceAndTab);
      if (parameter.starts_with("q=")) weight = std::strtod(std::string(parameter.substr(2)).c_str(), nullptr);
      item = item.substr(0, semicolon);
    }
    item = Trimmed(item, kSpaceAndTab);
    const std::optional<PageLanguage> language = PageLanguageOf(AsciiLower(item.substr(0, item.find('-'))));
    if (language && weight > bestWeight) {
      best = *language;
      bestWeight = weight;
    }
  }
  return best;
}

namespace {

class Connection;

// The server's state, shared by the acceptor, the connections and the
// handler threads.
struct ServerState {
  ServerState(const RobotSite& robotSite, ServerLimits serverLimits, const DeskSite* deskSite)
      : site(robotSite), desk(deskSite), limits(std::move(serverLimits)),
        uploadLimit(site.settings().sizeLimit + kFormOverhead),
        handlers(static_cast<std::size_t>(limits.threads > 0 ? limits.threads : 1)) {
    limits.bodyBudget = std::max(limits.bodyBudget, uploadLimit);
    Routes();
  }

  const RobotSite& site;
  const DeskSite* desk;
  ServerLimits limits;
  std::size_t uploadLimit;
  net::io_context io{1};
  tcp::acceptor acceptor{io};
  net::thread_pool handlers;
  std::vector<Route> routes;
  // Touched on the io thread only.
  std::unordered_set<Connection*> connections;
  std::size_t bodyBytesHeld = 0;
  bool stopping = false;

  void Accept();
  void StopOnIoThread();

  // The body limit of the address: an upload's for the forms that carry a
  // log, a small form's for the rest.
  std::size_t BodyLimitOf(std::string_view path) const {
    if (path == "/desk/certificates") return kLogoLimit + kFormOverhead;
    return path == "/submit" || path == "/submit.json" || path == "/desk/late" ? uploadLimit : kFormOverhead;
  }

  static PageLanguage LanguageOf(const HttpRequest& request, const FormFields* form) {
    std::string parameter = ParameterValue(request.query, "lang");
    if (parameter.empty() && form != nullptr) parameter = form->Value("lang");
    return ChooseLanguage(parameter, request.acceptLanguage);
  }

  // The session cookie, and whom and how the request came from: a proxy the
  // committee trusts says it (the last address it added, and the scheme);
  // for anyone else the connection does.
  DeskRequest DeskRequestOf(const HttpRequest& request) const {
    DeskRequest asked;
    asked.sessionToken = CookieValue(request.cookie, kSessionCookie);
    asked.clientAddress = request.peer;
    const auto& trusted = limits.trustedProxies;
    if (std::find(trusted.begin(), trusted.end(), request.peer) != trusted.end()) {
      if (!request.forwardedFor.empty()) asked.clientAddress = LastForwarded(request.forwardedFor);
      asked.secure = request.forwardedProto == "https";
    }
    return asked;
  }

  // The answer to a whole request; on a handler thread.
  HttpAnswer Respond(const HttpRequest& request) const;
  // The answer for a request refused before its body: on the io thread.
  Answer Refusal(int status, const HttpRequest& request) const;

  void Routes();
  void DeskRoutes();
  void Add(const char* method, const char* path, std::function<Answer(const RouteCall&)> answer) {
    routes.push_back({method, std::regex(path), std::move(answer)});
  }
  std::string AccessLine(const HttpRequest& request, int status, std::size_t bytes, Clock::time_point started) const;
};

// One client's connection: requests read one after another, each bounded
// before it is answered. Lives on the io thread, but for the handler's call.
// Its own timer bounds each step: when it runs out, the step under way is
// cancelled, not the socket closed, so that the client still hears why.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(ServerState& server, tcp::socket socket)
      : server_(server), socket_(std::move(socket)), timer_(socket_.get_executor()) {
    beast::error_code ignored;
    const tcp::endpoint peer = socket_.remote_endpoint(ignored);
    peer_ = ignored ? "-" : AddressText(peer.address());
    server_.connections.insert(this);
  }
  ~Connection() {
    server_.bodyBytesHeld -= held_;
    server_.connections.erase(this);
  }

  void Start() { ReadHeader(); }

  // The server stops: nothing more is read; an answer under way is sent.
  void Stop() {
    if (state_ == State::kHandling || state_ == State::kWriting) return;
    Close();
  }

 private:
  enum class State { kReadingHeader, kReadingBody, kHandling, kWriting, kDraining };

  // The step under way ends by `deadline`, or is cancelled.
  void Deadline(Clock::time_point deadline) {
    timedOut_ = false;
    timer_.expires_at(deadline);
    timer_.async_wait([weak = weak_from_this()](beast::error_code ec) {
      const std::shared_ptr<Connection> self = weak.lock();
      if (ec || !self) return;
      self->timedOut_ = true;
      beast::error_code ignored;
      self->socket_.cancel(ignored);
    });
  }
  void Within(std::chrono::seconds seconds) { Deadline(Clock::now() + seconds); }

  void Close() {
    beast::error_code ignored;
    timer_.cancel();
    socket_.close(ignored);
  }

  void ReadHeader() {
    state_ = State::kReadingHeader;
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(server_.limits.headerBytes));
    // The body's limit is checked against its declared length once the
    // header is read, in the request's language.
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    request_ = {};
    request_.peer = peer_;
    Within(std::chrono::seconds(first_ ? server_.limits.headerSeconds : server_.limits.keepAliveSeconds));
    http::async_read_header(socket_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHeader(ec); });
  }

  void OnHeader(beast::error_code ec) {
    started_ = Clock::now();
    if (timedOut_) {
      // Idle between requests: closed without a word; a head half sent: told.
      if (buffer_.size() == 0 && !parser_->got_some()) return Close();
      return Refuse(408);
    }
    if (ec == http::error::end_of_stream || ec == net::error::operation_aborted || ec == net::error::connection_reset ||
        ec == net::error::eof) {
      return Close();  // closed by the client, or the server stops
    }
    if (ec == http::error::header_limit) return Refuse(431);
    if (ec) return Refuse(400);
    const auto& header = parser_->get();
    request_.method = std::string(header.method_string());
    const std::string_view target(header.target().data(), header.target().size());
    const std::size_t question = target.find('?');
    request_.path = PercentDecoded(target.substr(0, question), false);
    if (question != std::string_view::npos) request_.query = QueryParameters(target.substr(question + 1));
    request_.contentType = Field(header, http::field::content_type);
    request_.acceptLanguage = Field(header, http::field::accept_language);
    request_.acceptEncoding = Field(header, http::field::accept_encoding);
    request_.cookie = Field(header, http::field::cookie);
    request_.forwardedFor = Field(header, "X-Forwarded-For");
    request_.forwardedProto = Field(header, "X-Forwarded-Proto");
    if (!target.starts_with('/')) return Refuse(400);
    std::size_t fields = 0, lengths = 0;
    for (const auto& field : header) {
      ++fields;
      if (field.name() == http::field::content_length) ++lengths;
    }
    if (fields > server_.limits.headerFields) return Refuse(431);
    // A body is taken only with one declared length: no transfer coding of
    // any kind, no second length to disagree with the first.
    if (header.find(http::field::transfer_encoding) != header.end()) return Refuse(411);
    const std::string length = Field(header, http::field::content_length);
    if (lengths > 1 || length.find(',') != std::string::npos) return Refuse(400);
    const std::uint64_t declared = parser_->content_length().value_or(0);
    const bool sendsBody = header.method() == http::verb::post || header.method() == http::verb::put ||
                           header.method() == http::verb::patch;
    if (sendsBody && lengths == 0) return Refuse(411);
    if (declared > server_.BodyLimitOf(request_.path)) return Refuse(413);
    const std::string expect = Field(header, http::field::expect);
    if (!expect.empty() && !EqualsIgnoringCase(expect, "100-continue")) return Refuse(417);
    if (declared == 0) return Handle();
    if (server_.bodyBytesHeld + declared > server_.limits.bodyBudget) return Refuse(503);
    held_ = static_cast<std::size_t>(declared);
    server_.bodyBytesHeld += held_;
    bodyDeadline_ = Clock::now() + std::chrono::seconds(server_.limits.readTimeoutSeconds) +
                    std::chrono::seconds(declared / kSlowestBodyBytesPerSecond);
    if (!expect.empty()) {
      state_ = State::kWriting;
      Within(std::chrono::seconds(server_.limits.writeTimeoutSeconds));
      net::async_write(socket_, net::buffer(kContinue), [self = shared_from_this()](beast::error_code error, std::size_t) {
        if (error) return self->Close();
        self->ReadBody();
      });
      return;
    }
    ReadBody();
  }

  void ReadBody() {
    state_ = State::kReadingBody;
    if (parser_->is_done()) return Handle();
    Deadline(std::min(Clock::now() + std::chrono::seconds(server_.limits.readTimeoutSeconds), bodyDeadline_));
    http::async_read_some(socket_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (self->timedOut_) return self->Refuse(408);
      if (ec) return self->Close();  // the client went away or the server stops: nothing was taken
      self->ReadBody();
    });
  }

  void Handle() {
    state_ = State::kHandling;
    timer_.cancel();
    auto message = parser_->release();
    keepAlive_ = message.keep_alive();
    head_ = message.method() == http::verb::head;
    request_.body = std::move(message.body());
    // The handler may block on the database: it runs on a handler thread,
    // and the io thread has work until its answer is back.
    net::post(server_.handlers, [self = shared_from_this(), work = net::make_work_guard(server_.io)]() mutable {
      HttpAnswer answer = self->server_.Respond(self->request_);
      net::post(self->server_.io, [self, answer = std::move(answer), work = std::move(work)]() mutable {
        self->Write(std::move(answer), false);
      });
    });
  }

  // Answers, then reads the next request or closes.
  void Write(HttpAnswer answer, bool close) {
    server_.bodyBytesHeld -= held_;
    held_ = 0;
    request_.body.clear();
    close = close || !keepAlive_ || server_.stopping;
    const Answer& site = answer.answer;
    std::uint64_t fileBytes = 0;
    if (answer.file) {
      http::file_body::value_type body;
      beast::error_code failed;
      body.open(answer.file->path.c_str(), beast::file_mode::scan, failed);
      if (failed) return Write({server_.site.ServerError(Reply::kPage, PageLanguage::kEnglish), false, {}}, close);
      fileBytes = body.size();
      if (!head_) return WriteFile(std::move(answer), std::move(body), close);
    }
    response_ = {};
    Head(response_, answer, close);
    const std::size_t bytes = answer.file ? static_cast<std::size_t>(fileBytes) : site.body.size();
    response_.content_length(bytes);
    if (!head_) response_.body() = std::move(answer.answer.body);
    if (server_.limits.accessLog) server_.limits.accessLog(server_.AccessLine(request_, site.status, bytes, started_));
    state_ = State::kWriting;
    Within(std::chrono::seconds(server_.limits.writeTimeoutSeconds));
    http::async_write(socket_, response_, [self = shared_from_this(), close](beast::error_code ec, std::size_t) {
      if (ec) return self->Close();
      if (close) return self->Linger();
      self->first_ = false;
      self->ReadHeader();
    });
  }

  // The status and headers of every answer.
  template <typename Body>
  void Head(http::response<Body>& response, const HttpAnswer& answer, bool close) {
    const Answer& site = answer.answer;
    response.version(11);
    response.result(static_cast<unsigned>(site.status));
    // Pages name their own policy; these hold for every answer, CSV and JSON included.
    response.set("X-Content-Type-Options", "nosniff");
    response.set("X-Frame-Options", "DENY");
    response.set("Referrer-Policy", "no-referrer");
    response.set(http::field::cache_control, "no-store");
    response.set(http::field::content_type, site.contentType);
    if (!site.allow.empty()) response.set(http::field::allow, site.allow);
    for (const auto& [name, value] : site.headers) response.insert(name, value);
    if (IsCompressible(site.contentType)) response.set(http::field::vary, "Accept-Encoding");
    if (answer.gzip) response.set(http::field::content_encoding, "gzip");
    response.keep_alive(!close);
  }

  // A file as the body, read as it is sent: the write may take as long as
  // the file at 64 KB/s, beyond the usual bound.
  void WriteFile(HttpAnswer answer, http::file_body::value_type body, bool close) {
    fileResponse_ = {};
    Head(fileResponse_, answer, close);
    const std::uint64_t bytes = body.size();
    fileResponse_.content_length(bytes);
    fileResponse_.body() = std::move(body);
    sentFile_ = std::move(answer.file);
    if (server_.limits.accessLog) {
      server_.limits.accessLog(
          server_.AccessLine(request_, answer.answer.status, static_cast<std::size_t>(bytes), started_));
    }
    state_ = State::kWriting;
    Within(std::chrono::seconds(server_.limits.writeTimeoutSeconds + static_cast<long long>(bytes / (64 * 1024))));
    http::async_write(socket_, fileResponse_, [self = shared_from_this(), close](beast::error_code ec, std::size_t) {
      self->fileResponse_ = {};
      self->sentFile_.reset();
      if (ec) return self->Close();
      if (close) return self->Linger();
      self->first_ = false;
      self->ReadHeader();
    });
  }

  // A request refused before its body was read: its answer, and the
  // connection closed.
  void Refuse(int status) {
    head_ = false;
    Write({server_.Refusal(status, request_), false}, true);
  }

  // Closes the sending side, then reads and drops what the client still
  // sends for a moment, so that it reads the answer before the close.
  void Linger() {
    state_ = State::kDraining;
    beast::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    Deadline(Clock::now() + kDrainTime);
    Drain();
  }

  void Drain() {
    socket_.async_read_some(net::buffer(drain_), [self = shared_from_this()](beast::error_code ec, std::size_t got) {
      self->drained_ += got;
      if (ec || self->drained_ >= kMostDrained) return self->Close();
      self->Drain();
    });
  }

  static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

  ServerState& server_;
  tcp::socket socket_;
  net::steady_timer timer_;
  bool timedOut_ = false;
  beast::flat_buffer buffer_{64 * 1024};
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::string_body> response_;
  http::response<http::file_body> fileResponse_;
  std::shared_ptr<FileToRemove> sentFile_;
  HttpRequest request_;
  std::string peer_;
  State state_ = State::kReadingHeader;
  bool first_ = true, keepAlive_ = false, head_ = false;
  std::size_t held_ = 0, drained_ = 0;
  Clock::time_point started_ = Clock::now(), bodyDeadline_;
  std::array<char, 16 * 1024> drain_{};
};

}  // namespace

struct RobotServer::Impl : ServerState {
  using ServerState::ServerState;
};

void ServerState::Accept() {
  acceptor.async_accept(io, [this](beast::error_code ec, tcp::socket socket) {
    if (ec) {
      if (stopping || !acceptor.is_open()) return;
      return Accept();  // a connection that failed before it was taken (reset, out of descriptors)
    }
    if (connections.size() >= limits.connections) {
      // Refused at once with a fixed answer: it costs no page and no thread.
      auto refused = std::make_shared<tcp::socket>(std::move(socket));
      static constexpr std::string_view kBusy =
          "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 10\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      net::async_write(*refused, net::buffer(kBusy), [refused](beast::error_code, std::size_t) {});
    } else {
      std::make_shared<Connection>(*this, std::move(socket))->Start();
    }
    Accept();
  });
}

void ServerState::StopOnIoThread() {
  stopping = true;
  beast::error_code ignored;
  acceptor.close(ignored);
  // Stop() may close a connection, which leaves the set: walk a copy.
  const std::vector<Connection*> open(connections.begin(), connections.end());
  for (Connection* connection : open) connection->Stop();
}

Answer ServerState::Refusal(int status, const HttpRequest& request) const {
  const Reply reply = ReplyOf(request.path);
  const PageLanguage language = LanguageOf(request, nullptr);
  switch (status) {
    case 411: return site.LengthRequired(reply, language);
    case 413:
      // Only the uploads carry a file; any other form is text typed in a page.
      if (BodyLimitOf(request.path) == kFormOverhead) return site.FormTooLarge(kFormOverhead, reply, language);
      return site.TooLarge(reply, language);
    default: return site.RequestRefused(status, reply, language);
  }
}

HttpAnswer ServerState::Respond(const HttpRequest& request) const {
  const Reply reply = ReplyOf(request.path);
  HttpAnswer answer;
  try {
    const std::optional<FormFields> form = FormFields::Parse(request.contentType, request.body);
    const PageLanguage language = LanguageOf(request, form ? &*form : nullptr);
    std::string allowed;
    bool found = false;
    const std::string method = request.method == "HEAD" ? std::string("GET") : request.method;
    for (const Route& route : routes) {
      std::smatch match;
      if (!std::regex_match(request.path, match, route.path)) continue;
      if (route.method != method) {
        // Each method once, GET with its HEAD.
        const std::string named = std::string(route.method) == "GET" ? "GET, HEAD" : route.method;
        if (allowed.find(named) == std::string::npos) allowed += (allowed.empty() ? "" : ", ") + named;
        continue;
      }
      if (!form) {
        answer.answer = site.BadRequest(RobotTextsOf(language).formUnreadable, reply, language);
      } else {
        answer.answer = route.answer({request, match, *form, language, reply});
      }
      found = true;
      break;
    }
    if (!found && !allowed.empty()) answer.answer = site.WrongMethod(request.method, allowed, reply, language);
    if (!found && allowed.empty()) answer.answer = site.NotFound(reply, language);
  } catch (const std::exception&) {
    answer.answer = site.ServerError(reply, LanguageOf(request, nullptr));
  }
  if (!answer.answer.bodyFile.empty()) {
    answer.file = std::make_shared<FileToRemove>(std::move(answer.answer.bodyFile));
    return answer;
  }
  if (answer.answer.body.size() >= kSmallestCompressed && IsCompressible(answer.answer.contentType) &&
      AcceptsGzip(request.acceptEncoding)) {
    answer.answer.body = Gzipped(answer.answer.body);
    answer.gzip = true;
  }
  return answer;
}

std::string ServerState::AccessLine(const HttpRequest& request, int status, std::size_t bytes,
                                          Clock::time_point started) const {
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
  std::string path;
  for (const char c : request.path.empty() ? std::string("-") : request.path) {
    // A path may hold anything its sender encoded: the log line holds no control byte.
    path += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  }
  return site.Now().Format("%Y-%m-%dT%H:%M:%SZ") + " " + DeskRequestOf(request).clientAddress + " " +
         (request.method.empty() ? "-" : request.method) + " " + path + " " + std::to_string(status) + " " +
         std::to_string(bytes) + " " + std::to_string(milliseconds) + "ms";
}

void ServerState::DeskRoutes() {
  Add("GET", "/desk", [this](const RouteCall& call) {
    return desk->Entries(DeskRequestOf(call.request), call.Query("q"), call.language);
  });
  Add("GET", "/desk/sign-in", [this](const RouteCall& call) { return desk->SignInForm(call.language); });
  Add("POST", "/desk/sign-in", [this](const RouteCall& call) {
    return desk->SignIn(DeskRequestOf(call.request), call.form.Value("name"), call.form.Value("password"),
                        call.language);
  });
  Add("POST", "/desk/sign-out", [this](const RouteCall& call) {
    return desk->SignOut(DeskRequestOf(call.request), call.form.Value("csrf"), call.language);
  });
  Add("POST", "/desk/entry/(.+)/change", [this](const RouteCall& call) {
    const DeskChangeForm form{call.form.Value("csrf"), call.form.Value("action"), call.form.Value("category"),
                              call.form.Value("reason")};
    return desk->Change(DeskRequestOf(call.request), call.Part(1), form, call.language);
  });
  Add("GET", "/desk/entry/(.+)", [this](const RouteCall& call) {
    return desk->Entry(DeskRequestOf(call.request), call.Part(1), call.language, call.Query("done"));
  });
  Add("POST", "/desk/certificates", [this](const RouteCall& call) {
    DeskLookForm form{call.form.Value("csrf"), call.form.Value("title"), {}, "", call.form.Value("remove-logo") == "yes"};
    for (const char* signer : {"signer-1", "signer-2", "signer-3"}) form.signers.push_back(call.form.Value(signer));
    if (const FormPart* logo = call.form.Find("logo")) form.logoPng = logo->content;
    return desk->SetLook(DeskRequestOf(call.request), form, call.language);
  });
  Add("GET", "/desk/late", [this](const RouteCall& call) {
    return desk->LateForm(DeskRequestOf(call.request), call.language);
  });
  Add("POST", "/desk/late", [this](const RouteCall& call) {
    return desk->AcceptLate(DeskRequestOf(call.request), SubmissionOf(call.form), call.form.Value("as"),
                            call.form.Value("reason"), call.form.Value("csrf"), call.language);
  });
  Add("GET", "/desk/members", [this](const RouteCall& call) {
    return desk->Members(DeskRequestOf(call.request), call.language);
  });
  Add("GET", "/desk/mail", [this](const RouteCall& call) {
    return desk->Mail(DeskRequestOf(call.request), call.language, call.Query("done"));
  });
  Add("POST", "/desk/mail/([^/]+)/send-again", [this](const RouteCall& call) {
    return desk->SendAgain(DeskRequestOf(call.request), call.Part(1), call.form.Value("csrf"), call.language);
  });
  Add("GET", "/desk/appeals", [this](const RouteCall& call) {
    return desk->Appeals(DeskRequestOf(call.request), call.language, call.Query("done"));
  });
  Add("GET", "/desk/appeals/decisions.csv", [this](const RouteCall& call) {
    return desk->DecisionsCsv(DeskRequestOf(call.request), call.language);
  });
  Add("POST", "/desk/appeals/([^/]+)/decide", [this](const RouteCall& call) {
    const DeskDecisionForm form{call.form.Value("csrf"), call.form.Value("decision"), call.form.Value("reason")};
    return desk->Decide(DeskRequestOf(call.request), call.Part(1), form, call.language);
  });
  Add("GET", "/desk/runs", [this](const RouteCall& call) {
    return desk->Runs(DeskRequestOf(call.request), call.language, call.Query("done"));
  });
  Add("POST", "/desk/check", [this](const RouteCall& call) {
    return desk->CheckNow(DeskRequestOf(call.request), call.form.Value("csrf"), call.language);
  });
  Add("POST", "/desk/runs/([^/]+)/publish", [this](const RouteCall& call) {
    const DeskPublishForm form{call.form.Value("csrf"), call.form.Value("kind"), call.form.Value("appeals-until"),
                               call.form.Value("reports") == "public"};
    return desk->Publish(DeskRequestOf(call.request), call.Part(1), form, call.language);
  });
  Add("GET", "/desk/runs/([^/]+)/certificates.zip", [this](const RouteCall& call) {
    return desk->CertificatesZip(DeskRequestOf(call.request), call.Part(1), call.language);
  });
  Add("GET", "/desk/runs/([^/]+)/([^/]+)", [this](const RouteCall& call) {
    return desk->RunFile(DeskRequestOf(call.request), call.Part(1), call.Part(2), call.language);
  });
  Add("POST", "/receipt/([^/]+)/report", [this](const RouteCall& call) {
    return desk->OpenReport(call.Part(1), call.language);
  });
  Add("GET", "/report/([^/]+)", [this](const RouteCall& call) {
    return desk->Report(call.Part(1), call.language, call.Query("done"));
  });
  Add("POST", "/report/([^/]+)/appeal", [this](const RouteCall& call) {
    const AppealForm form{call.form.Value("form"), call.form.Value("qso"), call.form.Value("action"),
                          call.form.Value("reason")};
    return desk->Appeal(call.Part(1), form, DeskRequestOf(call.request).clientAddress, call.language);
  });
  Add("GET", "/results/certificate/([^/]+)", [this](const RouteCall& call) {
    return desk->Certificate(call.Part(1), call.language);
  });
  Add("GET", "/results", [this](const RouteCall& call) { return desk->Published("", call.language); });
  Add("GET", "/results/([^/]*)", [this](const RouteCall& call) { return desk->Published(call.Part(1), call.language); });
  Add("GET", "/desk/original/([^/]+)", [this](const RouteCall& call) {
    return desk->Original(DeskRequestOf(call.request), call.Part(1), call.language);
  });
  Add("GET", "/desk/cabrillo/([^/]+)", [this](const RouteCall& call) {
    return desk->EntryFile(DeskRequestOf(call.request), call.Part(1), call.language);
  });
}

void ServerState::Routes() {
  if (desk != nullptr) DeskRoutes();
  Add("GET", "/", [this](const RouteCall& call) { return site.Form(call.language); });
  for (const char* path : {"/submit", "/submit.json"}) {
    Add("POST", path, [this](const RouteCall& call) {
      if (!call.form.multipart()) {
        return site.BadRequest(RobotTextsOf(call.language).notMultipart, call.reply, call.language);
      }
      const std::string action = call.form.Has("action") ? call.form.Value("action") : "submit";
      if (action != "submit" && action != "check") {
        return site.BadRequest(RobotTextsOf(call.language).unknownAction, call.reply, call.language);
      }
      const SubmitAction what = action == "check" ? SubmitAction::kCheckOnly : SubmitAction::kStore;
      // A next step from a check's page: the upload it held, with the fields it asked for.
      if (call.form.Has("held")) {
        return site.SubmitHeld(call.form.Value("held"), SubmissionOf(call.form), what, call.reply, call.language);
      }
      return site.Submit(SubmissionOf(call.form), what, call.reply, call.language);
    });
  }
  Add("GET", R"(/receipt/([^/]*?)(\.json)?)", [this](const RouteCall& call) {
    return site.Receipt(call.Part(1), call.reply, call.language);
  });
  Add("GET", "/received", [this](const RouteCall& call) { return site.Received(call.language); });
  Add("POST", "/held/notes", [this](const RouteCall& call) {
    return site.HeldNotes(call.form.Value("held"), call.language);
  });
  Add("GET", "/received.json", [this](const RouteCall&) { return site.ReceivedJson(); });
  Add("GET", "/received.csv", [this](const RouteCall&) { return site.ReceivedCsv(); });
}

RobotServer::RobotServer(const RobotSite& site, ServerLimits limits, const DeskSite* desk)
    : impl_(new Impl(site, std::move(limits), desk)) {}

RobotServer::~RobotServer() {
  impl_->handlers.join();
}

std::optional<int> RobotServer::Bind(const std::string& host, int port, std::string* problem) {
  auto failed = [problem](const beast::error_code& ec) -> std::optional<int> {
    if (problem != nullptr) *problem = ec.message();
    return std::nullopt;
  };
  beast::error_code ec;
  net::ip::address address = net::ip::make_address(host, ec);
  if (ec) {
    tcp::resolver resolver(impl_->io);
    const auto found = resolver.resolve(host, std::to_string(port), ec);
    if (ec || found.empty()) return failed(ec);
    address = found.begin()->endpoint().address();
  }
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
  tcp::acceptor& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  if (ec) return failed(ec);
  // Address reuse lets a restarted robot bind while its old connections
  // linger; it never lets two programs listen on one port.
  acceptor.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(kListenQueue, ec);
  if (ec) {
    beast::error_code ignored;
    acceptor.close(ignored);
    return failed(ec);
  }
  return acceptor.local_endpoint().port();
}

bool RobotServer::Run() {
  if (!impl_->acceptor.is_open()) return false;
  impl_->Accept();
  impl_->io.run();
  return true;
}

void RobotServer::Stop() {
  net::post(impl_->io, [impl = impl_.get()] { impl->StopOnIoThread(); });
}

}  // namespace velmora

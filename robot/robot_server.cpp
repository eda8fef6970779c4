/*
 * Connects HTTP to the site and the desk: it turns requests into plain arguments, calls one of the
 * two, and copies the returned Answer into the response. The constructor sets the limits and
 * registers the routes; then Bind must succeed before Run, which serves until Stop is called. A
 * request passes the check of its body's framing first, then the route handlers; an error status
 * that still has no body is given a page at the end. Handlers run on several threads at once and
 * share the site and the desk, which the server does not own and which must outlive it.
 */
#include "robot/robot_server.h"

#include <httplib.h>

#include <sys/socket.h>

#include <cstdlib>
#include <regex>
#include <utility>

#include "contest/ascii.h"

namespace velmora {
namespace {

// The kernel may cap this; Linux silently lowers it to net.core.somaxconn.
constexpr int kListenQueue = 1024;

// Every address the robot answers, with the methods it takes.
struct Route {
  std::regex path;
  const char* allow;
};

// Used only by the error handler, to tell a wrong method from an unknown address; the handlers
// themselves are registered in Routes and DeskRoutes, so a new address belongs in both places. The
// whole path must match and the first match supplies the Allow header, which is why
// "/desk/entry/.+/change" stands before the broader entry pattern at the end.
const Route kRoutes[] = {
    {std::regex("/"), "GET, HEAD"},
    {std::regex("/submit(\\.json)?"), "POST"},
    {std::regex("/receipt/[^/]*"), "GET, HEAD"},
    {std::regex("/received(\\.json|\\.csv)?"), "GET, HEAD"},
    {std::regex("/desk"), "GET, HEAD"},
    {std::regex("/desk/sign-in"), "GET, HEAD, POST"},
    {std::regex("/desk/sign-out"), "POST"},
    {std::regex("/desk/entry/.+/change"), "POST"},
    {std::regex("/desk/check"), "POST"},
    {std::regex("/desk/late"), "GET, HEAD, POST"},
    {std::regex("/desk/runs"), "GET, HEAD"},
    {std::regex("/desk/mail"), "GET, HEAD"},
    {std::regex("/desk/mail/[^/]+/send-again"), "POST"},
    {std::regex("/desk/runs/[^/]+/publish"), "POST"},
    {std::regex("/desk/runs/[^/]+/[^/]+"), "GET, HEAD"},
    {std::regex("/results(/[^/]*)?"), "GET, HEAD"},
    {std::regex("/desk/(entry|original|cabrillo)/.+"), "GET, HEAD"},
};

// The path's ending alone decides the format, for errors as well as results: a refused post to
// "/submit.json" is answered for a script, the same post to "/submit" for a reader.
Reply ReplyOf(const httplib::Request& request) {
  return request.path.ends_with(".json") ? Reply::kJson : Reply::kPage;
}

void Send(const Answer& answer, httplib::Response* response) {
  response->status = answer.status;
  if (!answer.allow.empty()) response->set_header("Allow", answer.allow);
  for (const auto& [name, value] : answer.headers) response->set_header(name, value);
  response->set_content(answer.body, answer.contentType.c_str());
}

// A form field's value, or "".
std::string Field(const httplib::Request& request, const char* name) {
  // httplib keeps each part of a multipart body among its files, plain text fields included, so
  // has_file is the right question for a text box too.
  return request.has_file(name) ? request.get_file_value(name).content : "";
}

// The log and the station fields of a multipart form.
Submission SubmissionOf(const httplib::Request& request) {
  Submission submission;
  // An upload without this part leaves both the content and the file name empty; the pasted text
  // is passed along separately, and choosing between them is left to the site.
  if (request.has_file("log")) {
    const httplib::MultipartFormData& file = request.get_file_value("log");
    submission.file = file.content;
    submission.fileName = file.filename;
  }
  submission.pasted = Field(request, "pasted");
  submission.call = Field(request, "call");
  submission.category = Field(request, "category");
  submission.name = Field(request, "name");
  submission.email = Field(request, "email");
  submission.club = Field(request, "club");
  submission.operators = Field(request, "operators");
  return submission;
}

// A field of a form sent either way (urlencoded or multipart), or "".
std::string FormValue(const httplib::Request& request, const char* name) {
  // httplib puts the fields of a urlencoded body among the parameters, together with those of the
  // address. A parameter therefore wins over a multipart part of the same name, even when its
  // value is empty.
  if (request.has_param(name)) return request.get_param_value(name);
  return Field(request, name);
}

// The value of cookie `name` in a Cookie header, or "".
std::string CookieValue(std::string_view header, std::string_view name) {
  // Takes one pair a turn, up to the next semicolon, and returns the first whose name matches
  // exactly. In "a=1; b=x=y" the value of "b" is "x=y", since only the first equals sign separates
  // name from value. A piece without an equals sign is passed over.
  while (!header.empty()) {
    const std::size_t semicolon = header.find(';');
    const std::string_view pair = Trimmed(header.substr(0, semicolon), kSpaceAndTab);
    header = semicolon == std::string_view::npos ? "" : header.substr(semicolon + 1);
    const std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos && pair.substr(0, equals) == name) return std::string(pair.substr(equals + 1));
  }
  return "";
}

bool FromLoopback(const httplib::Request& request) {
  // The last form is how a socket that serves both IPv4 and IPv6 reports an IPv4 loopback peer.
  return request.remote_addr == "127.0.0.1" || request.remote_addr == "::1" ||
         request.remote_addr.starts_with("::ffff:127.");
}

// The session cookie, and whom and how the request came from: behind a
// reverse proxy on this machine the proxy says it (the last address it
// added, and the scheme); from anywhere else the connection does.
DeskRequest DeskRequestOf(const httplib::Request& request) {
  DeskRequest desk;
  desk.sessionToken = CookieValue(request.get_header_value("Cookie"), kSessionCookie);
  desk.clientAddress = request.remote_addr;
  // The forwarding headers are read only from a loopback peer, because a client connecting
  // directly could write whatever it likes into them.
  if (FromLoopback(request)) {
    const std::string forwarded = request.get_header_value("X-Forwarded-For");
    if (!forwarded.empty()) {
      // Each proxy appends the peer it saw, so from "a, b" this takes "b", the address the nearest
      // proxy added; what stands before it came with the request. Without a comma the whole value
      // is used.
      const std::size_t comma = forwarded.rfind(',');
      desk.clientAddress = std::string(Trimmed(comma == std::string::npos ? std::string_view(forwarded)
                                                                           : std::string_view(forwarded).substr(comma + 1),
                                               kSpaceAndTab));
    }
    desk.secure = request.get_header_value("X-Forwarded-Proto") == "https";
  }
  return desk;
}

}  // namespace

// An explicit choice that PageLanguageOf knows wins; otherwise the header decides, and English is
// left when it names no known language. For "ru-RU,ru;q=0.9,en-US;q=0.8" the first item becomes
// "ru" with weight 1.0, and the others, at 0.9 and 0.8, cannot displace it.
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
      // An item without a weight counts as 1.0. strtod gives 0 for text that is no number, so such
      // an item is never chosen.
      if (parameter.starts_with("q=")) weight = std::strtod(std::string(parameter.substr(2)).c_str(), nullptr);
      item = item.substr(0, semicolon);
    }
    item = Trimmed(item, kSpaceAndTab);
    // Only the part before the hyphen counts, in lower case, so "EN-us" is looked up as "en".
    // Without a hyphen find gives npos and substr keeps the whole item.
    const std::string primary(item.substr(0, item.find('-')));
    std::string lower;
    for (const char c : primary) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const std::optional<PageLanguage> language = PageLanguageOf(lower);
    // The strict comparison settles two cases: between equal weights the earlier item stays, and a
    // weight of 0, which in this header means not acceptable, never beats the starting 0.0.
    if (language && weight > bestWeight) {
      best = *language;
      bestWeight = weight;
    }
  }
  return best;
}

// The route handlers capture `this`, so the object must keep its address for as long as the server
// runs; RobotServer holds it on the heap. `desk` may be null, and then the desk's routes are not
// registered.
struct RobotServer::Impl {
  const RobotSite& site;
  const DeskSite* desk;
  httplib::Server server;
  int listening = -1;  // the listening socket, once bound

  // Looks in the parameters first, then for the hidden field of the upload form, then at
  // Accept-Language. Before the body has been read, as in the pre-routing handler, only the
  // address and the headers can decide.
  static PageLanguage LanguageOf(const httplib::Request& request) {
    std::string parameter = request.get_param_value("lang");
    if (parameter.empty() && request.has_file("lang")) parameter = request.get_file_value("lang").content;
    return ChooseLanguage(parameter, request.get_header_value("Accept-Language"));
  }

  void Submit(const httplib::Request& request, httplib::Response& response) {
    const Reply reply = ReplyOf(request);
    const PageLanguage language = LanguageOf(request);
    if (!request.is_multipart_form_data()) {
      Send(site.BadRequest("the form must come as multipart/form-data", reply, language), &response);
      return;
    }
    // A script may leave the action out and then stores the log. An unknown action is refused, not
    // taken as "submit", so that a misspelt "check" stores nothing.
    const std::string action = request.has_file("action") ? Field(request, "action") : "submit";
    if (action != "submit" && action != "check") {
      Send(site.BadRequest("the action must be \"submit\" or \"check\"", reply, language), &response);
      return;
    }
    const Submission submission = SubmissionOf(request);
    Send(site.Submit(submission, action == "check" ? SubmitAction::kCheckOnly : SubmitAction::kStore, reply, language),
         &response);
  }

  // Handlers pass the session, the CSRF field and the other values on as they came; accepting or
  // refusing them is the desk's part. Must run only with a desk present, since the lambdas use the
  // pointer without a test.
  void DeskRoutes() {
    using httplib::Request;
    using httplib::Response;
    server.Get("/desk", [this](const Request& request, Response& response) {
      Send(desk->Entries(DeskRequestOf(request), request.get_param_value("q"), LanguageOf(request)), &response);
    });
    server.Get("/desk/sign-in", [this](const Request& request, Response& response) {
      Send(desk->SignInForm(LanguageOf(request)), &response);
    });
    server.Post("/desk/sign-in", [this](const Request& request, Response& response) {
      Send(desk->SignIn(DeskRequestOf(request), FormValue(request, "name"), FormValue(request, "password"),
                        LanguageOf(request)),
           &response);
    });
    server.Post("/desk/sign-out", [this](const Request& request, Response& response) {
      Send(desk->SignOut(DeskRequestOf(request), FormValue(request, "csrf"), LanguageOf(request)), &response);
    });
    server.Get("/desk/entry/(.+)", [this](const Request& request, Response& response) {
      Send(desk->Entry(DeskRequestOf(request), request.matches[1].str(), LanguageOf(request)), &response);
    });
    // The group may contain slashes: "/desk/entry/A/B/change" gives "A/B", as the greedy match
    // backs up only to the last "/change".
    server.Post("/desk/entry/(.+)/change", [this](const Request& request, Response& response) {
      const DeskChangeForm form{FormValue(request, "csrf"), FormValue(request, "action"), FormValue(request, "category"),
                                FormValue(request, "reason")};
      Send(desk->Change(DeskRequestOf(request), request.matches[1].str(), form, LanguageOf(request)), &response);
    });
    server.Get("/desk/late", [this](const Request& request, Response& response) {
      Send(desk->LateForm(DeskRequestOf(request), LanguageOf(request)), &response);
    });
    // This form carries a log, so its fields are read from multipart parts only; sent urlencoded,
    // they would all arrive empty.
    server.Post("/desk/late", [this](const Request& request, Response& response) {
      Send(desk->AcceptLate(DeskRequestOf(request), SubmissionOf(request), Field(request, "as"),
                            Field(request, "reason"), Field(request, "csrf"), LanguageOf(request)),
           &response);
    });
    server.Get("/desk/mail", [this](const Request& request, Response& response) {
      Send(desk->Mail(DeskRequestOf(request), LanguageOf(request)), &response);
    });
    server.Post("/desk/mail/([^/]+)/send-again", [this](const Request& request, Response& response) {
      Send(desk->SendAgain(DeskRequestOf(request), request.matches[1].str(), FormValue(request, "csrf"),
                           LanguageOf(request)),
           &response);
    });
    server.Get("/desk/runs", [this](const Request& request, Response& response) {
      Send(desk->Runs(DeskRequestOf(request), LanguageOf(request)), &response);
    });
    server.Post("/desk/check", [this](const Request& request, Response& response) {
      Send(desk->CheckNow(DeskRequestOf(request), FormValue(request, "csrf"), LanguageOf(request)), &response);
    });
    server.Post("/desk/runs/([^/]+)/publish", [this](const Request& request, Response& response) {
      Send(desk->Publish(DeskRequestOf(request), request.matches[1].str(), FormValue(request, "csrf"),
                         LanguageOf(request)),
           &response);
    });
    server.Get("/desk/runs/([^/]+)/([^/]+)", [this](const Request& request, Response& response) {
      Send(desk->RunFile(DeskRequestOf(request), request.matches[1].str(), request.matches[2].str(),
                         LanguageOf(request)),
           &response);
    });
    // The published results take no DeskRequest, so they are answered without a session although
    // the desk serves them. "/results" and "/results/" both ask for the empty name.
    server.Get("/results", [this](const Request& request, Response& response) {
      Send(desk->Published("", LanguageOf(request)), &response);
    });
    server.Get("/results/([^/]*)", [this](const Request& request, Response& response) {
      Send(desk->Published(request.matches[1].str(), LanguageOf(request)), &response);
    });
    server.Get("/desk/original/([^/]+)", [this](const Request& request, Response& response) {
      Send(desk->Original(DeskRequestOf(request), request.matches[1].str(), LanguageOf(request)), &response);
    });
    server.Get("/desk/cabrillo/([^/]+)", [this](const Request& request, Response& response) {
      Send(desk->EntryFile(DeskRequestOf(request), request.matches[1].str(), LanguageOf(request)), &response);
    });
  }

  void Routes() {
    if (desk != nullptr) DeskRoutes();
    server.Get("/", [this](const httplib::Request& request, httplib::Response& response) {
      Send(site.Form(LanguageOf(request)), &response);
    });
    for (const char* path : {"/submit", "/submit.json"}) {
      server.Post(path, [this](const httplib::Request& request, httplib::Response& response) { Submit(request, response); });
    }
    // The group is lazy so that the ending stays out of the code: "/receipt/ABC.json" gives "ABC",
    // and ReplyOf sees the ending for itself. A greedy group would take "ABC.json" as the code.
    server.Get(R"(/receipt/([^/]*?)(\.json)?)", [this](const httplib::Request& request, httplib::Response& response) {
      Send(site.Receipt(request.matches[1].str(), ReplyOf(request), LanguageOf(request)), &response);
    });
    server.Get("/received", [this](const httplib::Request& request, httplib::Response& response) {
      Send(site.Received(LanguageOf(request)), &response);
    });
    server.Get("/received.json", [this](const httplib::Request&, httplib::Response& response) {
      Send(site.ReceivedJson(), &response);
    });
    server.Get("/received.csv", [this](const httplib::Request&, httplib::Response& response) {
      Send(site.ReceivedCsv(), &response);
    });
    // The body limit holds for a body of declared length only: the library
    // reads a chunked one whole, however long. Browsers and scripts send
    // forms with their length, so a body without one is refused before it
    // is read.
    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
      if (!request.has_header("Transfer-Encoding")) return httplib::Server::HandlerResponse::Unhandled;
      Send(site.LengthRequired(ReplyOf(request), LanguageOf(request)), &response);
      return httplib::Server::HandlerResponse::Handled;
    });
    // Whatever ends in an error status without a page of ours gets one: an
    // unknown address, a known one with a wrong method, a body over the limit.
    server.set_error_handler([this](const httplib::Request& request, httplib::Response& response) {
      // A handler that wrote its own error page, such as a refused form, has a body by now and
      // keeps it.
      if (!response.body.empty()) return;
      const Reply reply = ReplyOf(request);
      const PageLanguage language = LanguageOf(request);
      // httplib sets this status itself when the declared length exceeds the limit set in the
      // constructor, so no handler has run.
      if (response.status == 413) {
        Send(site.TooLarge(reply, language), &response);
      } else if (response.status == 404) {
        // httplib reports a known address with an unregistered method as 404 too; the route table
        // tells the two apart and names the methods to use.
        for (const Route& route : kRoutes) {
          if (std::regex_match(request.path, route.path)) {
            Send(site.WrongMethod(request.method, route.allow, reply, language), &response);
            return;
          }
        }
        Send(site.NotFound(reply, language), &response);
      } else if (response.status >= 500) {
        Send(site.ServerError(reply, language), &response);
      } else {
        Send(site.BadRequest("the request could not be read", reply, language), &response);
      }
    });
    // An exception that leaves a handler ends here. Its text is not passed on, so the client gets
    // only the general error page.
    server.set_exception_handler([this](const httplib::Request& request, httplib::Response& response,
                                        std::exception_ptr) {
      Send(site.ServerError(ReplyOf(request), LanguageOf(request)), &response);
    });
  }
};

// Impl is built first, because the settings below are applied to the server inside it; the routes
// come last, and nothing listens before Bind.
RobotServer::RobotServer(const RobotSite& site, ServerLimits limits, const DeskSite* desk)
    : impl_(new Impl{site, desk, {}}) {
  httplib::Server& server = impl_->server;
  // At least one thread, or no request would ever be served. httplib gives a connection to one
  // thread for as long as it is kept alive, so a long keep-alive time also ties up threads.
  const auto threads = static_cast<std::size_t>(limits.threads > 0 ? limits.threads : 1);
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  // The limit applies to the whole body, and a log of exactly the permitted size arrives with the
  // other fields and the multipart boundaries around it; the overhead leaves room for them.
  server.set_payload_max_length(site.settings().sizeLimit + kFormOverhead);
  server.set_read_timeout(limits.readTimeoutSeconds, 0);
  server.set_write_timeout(limits.writeTimeoutSeconds, 0);
  server.set_keep_alive_timeout(limits.keepAliveSeconds);
  // Pages name their own policy; these hold for every answer, CSV and JSON included.
  server.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                              {"X-Frame-Options", "DENY"},
                              {"Referrer-Policy", "no-referrer"},
                              {"Cache-Control", "no-store"}});
  // The library's defaults for the socket (address reuse), and the socket
  // noted: its queue of waiting connections is set after the bind.
  server.set_socket_options([impl = impl_.get()](socket_t socket) {
    httplib::default_socket_options(socket);
    impl->listening = socket;
  });
  impl_->Routes();
}

RobotServer::~RobotServer() = default;

// Port 0 lets the system choose, and the result is the port actually bound; an empty result means
// that binding failed and Run must not follow.
std::optional<int> RobotServer::Bind(const std::string& host, int port) {
  int bound = port;
  if (port == 0) {
    bound = impl_->server.bind_to_any_port(host);
    if (bound <= 0) return std::nullopt;
  } else if (!impl_->server.bind_to_port(host, port)) {
    return std::nullopt;
  }
  // The library listens with a queue of 5 waiting connections: a burst of
  // uploads (the last hour before the deadline) overflows it and the
  // kernel resets connections that already sent their log. Listening again
  // on the bound socket sets a deeper queue.
  if (impl_->listening >= 0) ::listen(impl_->listening, kListenQueue);
  return bound;
}

// Blocks the calling thread until the server stops, so Stop has to come from another one.
bool RobotServer::Run() { return impl_->server.listen_after_bind(); }

void RobotServer::Stop() { impl_->server.stop(); }

}  // namespace velmora

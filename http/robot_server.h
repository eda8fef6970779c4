// The robot on HTTP/1.1: Boost.Beast's parser on Boost.Asio around a
// RobotSite (and the desk), with every limit a client could push on set
// here. A connection is bounded before its request is: the request line and
// header block in size, field count and time, then a body only of a declared
// length within the limit, read without a thread of its own. Requests are
// answered by a pool of `threads` handler threads, so connections that stall
// keep no request from being served.
//
//   RobotServer server(site, {.threads = 8});
//   std::optional<int> port = server.Bind("127.0.0.1", 0, &problem);   // 0: a free port
//   std::thread serving([&] { server.Run(); });
//   ...
//   server.Stop();
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desk/desk_site.h"
#include "reports/page_texts.h"
#include "site/robot_site.h"

namespace velmora {

struct ServerLimits {
  int threads = 8;                 // requests answered at once
  int headerSeconds = 10;          // the request line and header block arrive within this
  int readTimeoutSeconds = 30;     // a body that stops coming for this long is dropped
  int writeTimeoutSeconds = 30;
  int keepAliveSeconds = 5;        // an idle connection is closed after this
  std::size_t headerBytes = 16 * 1024;  // the request line and header block together
  std::size_t headerFields = 100;
  std::size_t connections = 1024;       // open at once; more get 503
  // Bytes of request bodies held at once, over all connections (at least
  // one upload's limit); an upload that would go over gets 503 and a retry time.
  std::size_t bodyBudget = 128 * 1024 * 1024;
  // Peers whose X-Forwarded-For and X-Forwarded-Proto are believed (the
  // reverse proxy's address); nobody's by default.
  std::vector<std::string> trustedProxies{};
  // One line per request (UTC time, client, method, path, status, bytes,
  // milliseconds); none when empty.
  std::function<void(const std::string& line)> accessLog{};
};

// Room for the form's other fields and the multipart framing beside the log;
// also the largest body of every other form.
inline constexpr std::size_t kFormOverhead = 64 * 1024;
// The largest logo the desk takes for the certificates.
inline constexpr std::size_t kLogoLimit = 2 * 1024 * 1024;

class RobotServer {
 public:
  // With `desk`, the committee's desk answers under /desk too.
  RobotServer(const RobotSite& site, ServerLimits limits, const DeskSite* desk = nullptr);
  ~RobotServer();
  RobotServer(const RobotServer&) = delete;
  RobotServer& operator=(const RobotServer&) = delete;

  // The port listened on, or nothing when `host`:`port` cannot be bound;
  // then `problem` (when given) says the system's reason. The port is never
  // shared with another listening program.
  std::optional<int> Bind(const std::string& host, int port, std::string* problem = nullptr);
  // Serves until Stop(); false when it could not.
  bool Run();
  // Stops serving, from any thread: requests being answered are answered,
  // bodies still coming are refused whole.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The page's language: ?lang=ru or ?lang=en first, then the browser's
// Accept-Language by its weights, then English.
PageLanguage ChooseLanguage(std::string_view langParameter, std::string_view acceptLanguage);

}  // namespace velmora

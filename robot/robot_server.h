// The robot on HTTP: cpp-httplib's server around a RobotSite, with its
// limits set here rather than left to the library's defaults: the body
// limit (the log limit and room for the form), the read and write
// timeouts and the number of threads.
//
//   RobotServer server(site, {.threads = 8});
//   std::optional<int> port = server.Bind("127.0.0.1", 0);   // 0: a free port
//   std::thread serving([&] { server.Run(); });
//   ...
//   server.Stop();
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "reports/page_texts.h"
#include "robot/desk_site.h"
#include "robot/robot_site.h"

namespace velmora {

struct ServerLimits {
  int threads = 8;
  int readTimeoutSeconds = 30;   // a client that stops sending is dropped after it
  int writeTimeoutSeconds = 30;
  int keepAliveSeconds = 5;
};

// Room for the form's other fields and the multipart framing beside the log.
inline constexpr std::size_t kFormOverhead = 64 * 1024;

class RobotServer {
 public:
  // With `desk`, the committee's desk answers under /desk too.
  RobotServer(const RobotSite& site, ServerLimits limits, const DeskSite* desk = nullptr);
  ~RobotServer();
  RobotServer(const RobotServer&) = delete;
  RobotServer& operator=(const RobotServer&) = delete;

  // The port listened on, or nothing when `host`:`port` cannot be bound.
  std::optional<int> Bind(const std::string& host, int port);
  // Serves until Stop(); false when it could not.
  bool Run();
  // Stops serving, from any thread; requests under way finish first.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The page's language: ?lang=ru or ?lang=en first, then the browser's
// Accept-Language by its weights, then English.
PageLanguage ChooseLanguage(std::string_view langParameter, std::string_view acceptLanguage);

}  // namespace velmora

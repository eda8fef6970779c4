// How a message reaches the committee's SMTP relay. The robot's sender
// talks to this interface; CurlMailTransport is the real one (libcurl's
// SMTP), and the tests put a fake in its place.
//
//   auto relay = CurlMailTransport({.url = "smtp://127.0.0.1:2525"});
//   MailSendResult result = relay->Send("robot@velmora.example", "ua3xyz@example.org", message);
#pragma once

#include <memory>
#include <string>

namespace velmora {

struct MailSendResult {
  bool sent = false;
  bool permanent = false;  // the relay refused it for good (a 5xx reply): trying again will not help
  std::string error;       // why not, for the desk: "SMTP: Couldn't connect to server"
};

class MailTransport {
 public:
  virtual ~MailTransport() = default;
  // `message` is the whole RFC 5322 message with CRLF line ends.
  virtual MailSendResult Send(const std::string& from, const std::string& to, const std::string& message) = 0;
  // Makes a Send under way give up soon: the robot is stopping.
  virtual void Cancel() {}
};

struct SmtpSettings {
  std::string url;  // "smtp://relay.example:587" or "smtps://relay.example"
  std::string user, password;  // "" for a relay that takes the robot's mail without signing in
  long timeoutSeconds = 60;    // of one whole send
};

// The relay at `settings.url`. A password never goes in the clear: with one,
// an smtp:// relay must offer STARTTLS; without, TLS is used when offered.
std::unique_ptr<MailTransport> CurlMailTransport(SmtpSettings settings);

}  // namespace velmora

/*
 * Sends one message at a time through libcurl's SMTP. Send sets up a fresh easy handle,
 * curl_easy_perform then pulls the text through ReadMessage and asks KeepGoing whether to go on,
 * and the outcome becomes a MailSendResult. The settings and the cancel flag are what one Send
 * shares with the next. Cancel may come from another thread, hence the atomic.
 */
#include "mail/mail_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>

namespace velmora {
namespace {

// A view of the caller's message, which has to outlive the transfer.
struct Upload {
  std::string_view rest;
};

// Hands over the next piece and drops it from the front of `rest`. Once `rest` is empty it returns
// 0, which libcurl takes as the end of the message.
size_t ReadMessage(char* buffer, size_t size, size_t count, void* data) {
  Upload& upload = *static_cast<Upload*>(data);
  const size_t length = std::min(size * count, upload.rest.size());
  std::memcpy(buffer, upload.rest.data(), length);
  upload.rest.remove_prefix(length);
  return length;
}

int KeepGoing(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // Any value but 0 makes libcurl abort the transfer, so 1 means stop.
  return static_cast<const std::atomic<bool>*>(data)->load() ? 1 : 0;
}

struct EasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

class CurlTransport final : public MailTransport {
 public:
  explicit CurlTransport(SmtpSettings settings) : settings_(std::move(settings)) {
    // libcurl wants one curl_global_cleanup for each curl_global_init; the destructor does it.
    curl_global_init(CURL_GLOBAL_DEFAULT);
  }
  ~CurlTransport() override { curl_global_cleanup(); }

  MailSendResult Send(const std::string& from, const std::string& to, const std::string& message) override {
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) return {false, false, "SMTP: libcurl could not start"};
    const std::string sender = "<" + from + ">";
    std::unique_ptr<curl_slist, ListDeleter> recipients(curl_slist_append(nullptr, ("<" + to + ">").c_str()));
    Upload upload{message};
    char problem[CURL_ERROR_SIZE] = "";
    CURL* easy = curl.get();
    curl_easy_setopt(easy, CURLOPT_URL, settings_.url.c_str());
    curl_easy_setopt(easy, CURLOPT_MAIL_FROM, sender.c_str());
    curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, ReadMessage);
    curl_easy_setopt(easy, CURLOPT_READDATA, &upload);
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, problem);
    // Timeouts must not rest on signals, as Send runs on the mailer's thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, settings_.timeoutSeconds);
    // libcurl calls the progress function, and so notices a Cancel, only with this switched off.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, KeepGoing);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &cancelled_);
    // Only SMTP: a mistyped --smtp never makes the robot fetch a web page or a file.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    if (!settings_.user.empty()) {
      curl_easy_setopt(easy, CURLOPT_USERNAME, settings_.user.c_str());
      curl_easy_setopt(easy, CURLOPT_PASSWORD, settings_.password.c_str());
      curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    } else {
      curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    }
    const CURLcode code = curl_easy_perform(easy);
    if (code == CURLE_OK) return {true, false, ""};
    long reply = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply);
    // The buffer starts empty; when libcurl left no text of its own there, the code's general text
    // is used.
    std::string error = std::string("SMTP: ") + (problem[0] != '\0' ? problem : curl_easy_strerror(code));
    if (reply != 0) error += " (the relay answered " + std::to_string(reply) + ")";
    // 550 is permanent; 421 is not, nor is a relay that never answered (0).
    return {false, reply >= 500 && reply < 600, error};
  }

  // Nothing sets the flag back: later sends on this transport are aborted too.
  void Cancel() override { cancelled_ = true; }

 private:
  SmtpSettings settings_;
  std::atomic<bool> cancelled_{false};
};

}  // namespace

std::unique_ptr<MailTransport> CurlMailTransport(SmtpSettings settings) {
  return std::make_unique<CurlTransport>(std::move(settings));
}

}  // namespace velmora

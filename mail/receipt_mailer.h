// Sends the queued receipts by e-mail, away from the uploads: a thread
// that wakes when a receipt is queued (and every few seconds for retries),
// claims what is due and hands each to the relay. A send that fails is
// tried again later, waiting longer each time; the relay's refusal for good
// (5xx), or running out of attempts, marks it failed for the desk to see.
// Nothing here can hold up or undo an upload: the entry is stored before
// its mail is even tried.
//
//   ReceiptMailer mailer(*mails, *entries, *relay, {.from = "robot@velmora.example"}, clock);
//   mailer.Start();   // ... mailer.Wake() after each upload ... mailer.Stop();
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "contest/date_time.h"
#include "mail/mail_transport.h"
#include "store/entry_store.h"
#include "store/mail_store.h"

namespace velmora {

struct MailerSettings {
  std::string from;       // the robot's own address
  std::string publicUrl;  // where entrants reach the robot; "" leaves the receipt's link out
  int retrySeconds = 60;  // after the first failed attempt; doubled each time, to an hour at most
  int attempts = 20;      // then the mail is failed
  int pollSeconds = 5;    // how often the thread looks for retries that came due
};

class ReceiptMailer {
 public:
  using Clock = std::function<DateTime()>;
  using Reporter = std::function<void(const std::string& line)>;  // the server's log
  ReceiptMailer(MailStore& mails, EntryStore& entries, MailTransport& relay, MailerSettings settings, Clock clock,
                Reporter report = nullptr);
  ReceiptMailer(const ReceiptMailer&) = delete;
  ReceiptMailer& operator=(const ReceiptMailer&) = delete;
  ~ReceiptMailer();

  void Start();
  // A receipt was queued: look now, not at the next poll.
  void Wake();
  // Lets a send under way give up, and joins the thread.
  void Stop();

  // One round: every mail due now, tried once. Returns how many were tried.
  // Throws DatabaseError when the database fails.
  std::size_t RunOnce();

  // Seconds to wait after the failed attempt number `attempt` (1, 2, ...).
  int RetryDelay(int attempt) const;

 private:
  void Loop();
  bool Stopping();
  void Try(const ReceiptMail& mail);

  MailStore& mails_;
  EntryStore& entries_;
  MailTransport& relay_;
  MailerSettings settings_;
  Clock clock_;
  Reporter report_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace velmora

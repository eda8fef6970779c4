/*
 * Works through the mail queue on a thread of its own. Loop runs rounds of RunOnce, which claims
 * the due mails and gives each to Try; Try builds the message, sends it and records the outcome in
 * the mail store. Between rounds the thread sleeps until Wake, Stop or the next poll. The mutex
 * guards only the two flags, woken_ and stopping_, and is not held during a send. stopping_ is
 * never cleared, so a stopped mailer cannot be started again.
 */
#include "mail/receipt_mailer.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "mail/receipt_mail.h"

namespace velmora {
namespace {

// Year first and zero-filled, so the order of the texts is the order of the times.
std::string Second(const DateTime& time) { return time.Format("%Y-%m-%d %H:%M:%S"); }

DateTime SecondsLater(DateTime time, long long seconds) {
  time.days += static_cast<double>(seconds) / 86400.0;
  return time;
}

// How long one claim holds a mail: longer than any send takes.
constexpr long long kLeaseSeconds = 10 * 60;
constexpr std::size_t kMailsPerRound = 50;

}  // namespace

// The stores and the relay are kept by reference and must outlive the mailer, whose thread uses
// them until Stop returns.
ReceiptMailer::ReceiptMailer(MailStore& mails, EntryStore& entries, MailTransport& relay, MailerSettings settings,
                             Clock clock, Reporter report)
    : mails_(mails), entries_(entries), relay_(relay), settings_(std::move(settings)), clock_(std::move(clock)),
      report_(std::move(report)) {}

// Destroying a std::thread that is still joinable would end the program.
ReceiptMailer::~ReceiptMailer() { Stop(); }

void ReceiptMailer::Start() {
  if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
}

void ReceiptMailer::Wake() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // The flag remembers a Wake that comes during a round: the next wait then returns at once.
    woken_ = true;
  }
  wake_.notify_one();
}

void ReceiptMailer::Stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  // Comes after stopping_ is set, so that the round ends with the send given up and does not go on
  // to its next mail.
  relay_.Cancel();
  wake_.notify_one();
  // Joined without the lock, which the thread needs to see stopping_.
  if (thread_.joinable()) thread_.join();
}

int ReceiptMailer::RetryDelay(int attempt) const {
  long long delay = std::max(1, settings_.retrySeconds);
  // With 60 seconds the waits are 60, 120, ... 1920, then 3600 from the seventh attempt on.
  // Doubling ends at an hour, so a high attempt number cannot overflow. A retrySeconds above 3600
  // is used unchanged each time.
  for (int at = 1; at < attempt && delay < 3600; ++at) delay *= 2;
  return static_cast<int>(std::min<long long>(delay, std::max(3600, settings_.retrySeconds)));
}

bool ReceiptMailer::Stopping() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return stopping_;
}

std::size_t ReceiptMailer::RunOnce() {
  if (Stopping()) return 0;
  const DateTime now = clock_();
  const std::vector<ReceiptMail> due = mails_.Claim(Second(now), Second(SecondsLater(now, kLeaseSeconds)), kMailsPerRound);
  for (const ReceiptMail& mail : due) {
    // Left claimed: the next start tries it once the lease ends.
    if (Stopping()) break;
    Try(mail);
  }
  // Counts the mails claimed, so that Loop can tell a full round from the last one.
  return due.size();
}

// Unless something throws, each path ends in one mark: sent, failed or to be retried.
void ReceiptMailer::Try(const ReceiptMail& mail) {
  const std::optional<StoredEntry> entry = entries_.Receipt(mail.receiptCode);
  if (!entry) {
    mails_.MarkFailed(mail.mailId, "the entry " + mail.receiptCode + " is not in the database");
    return;
  }
  const DateTime now = clock_();
  const ReceiptMailParts parts{settings_.from, mail.address,
                               PageLanguageOf(mail.language).value_or(PageLanguage::kEnglish), now,
                               settings_.publicUrl};
  std::string message;
  if (mail.kind == "preliminary" || mail.kind == "final" || mail.kind == "decision") {
    const std::optional<std::string> results = mail.kind == "decision" ? DecisionMessage(mail.facts, parts)
                                                                        : ResultsMessage(mail.kind, mail.facts, parts);
    if (!results) {
      mails_.MarkFailed(mail.mailId, "the mail's facts are damaged");
      return;
    }
    message = *results;
  } else {
    // A kind not named here goes out as a plain receipt.
    message = mail.kind == "new-version" ? NewVersionMessage(*entry, parts) : ReceiptMessage(*entry, parts);
  }
  const MailSendResult result = relay_.Send(settings_.from, mail.address, message);
  // Read again because a send can take long; the retry delay runs from its end.
  const DateTime after = clock_();
  if (result.sent) {
    mails_.MarkSent(mail.mailId, Second(after));
    return;
  }
  // mail.attempts leaves out this one: with a limit of 20, a failure after 19 earlier attempts is
  // the last.
  const int attempt = mail.attempts + 1;
  if (result.permanent || attempt >= settings_.attempts) {
    mails_.MarkFailed(mail.mailId, result.error);
    if (report_) report_("mail " + mail.mailId + " to " + mail.address + " failed: " + result.error);
    return;
  }
  mails_.MarkRetry(mail.mailId, result.error, Second(SecondsLater(after, RetryDelay(attempt))));
  if (report_) {
    report_("mail " + mail.mailId + " to " + mail.address + " not sent (attempt " + std::to_string(attempt) +
            "), tried again later: " + result.error);
  }
}

void ReceiptMailer::Loop() {
  while (true) {
    try {
      // A full round may leave more due: go on without waiting.
      while (RunOnce() == kMailsPerRound && !Stopping()) {
      }
    } catch (const DatabaseError& error) {
      // The error ends only this round; the next one comes after the usual wait.
      if (report_) report_(std::string("receipts by e-mail wait for the database: ") + error.what());
    }
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::seconds(std::max(1, settings_.pollSeconds)),
                   [this] { return woken_ || stopping_; });
    if (stopping_) return;
    // Cleared before the next round, so a Wake during that round counts for the one after.
    woken_ = false;
  }
}

}  // namespace velmora

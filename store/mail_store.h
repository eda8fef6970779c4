// The mails waiting to go out (receipts, and notes to a previous address
// of a new version), and what became of each: the sender claims the ones
// that are due, and marks each sent, to be tried again later, or failed for
// good; the committee sees them all on the desk and may send one again. No
// address gets more than kMailsPerAddressHour in an hour: the rest are
// held, never dropped.
//
//   for (const ReceiptMail& mail : store->Claim(now, leaseEnd, 20)) { ...; store->MarkSent(mail.mailId, now); }
//
// Times are "YYYY-MM-DD HH:MM:SS" UTC, as the entries' own.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "store/entry_store.h"

namespace velmora {

// Mails sent to one address within an hour, at most: a flood of uploads
// naming someone's address cannot flood their mailbox.
inline constexpr int kMailsPerAddressHour = 5;

struct ReceiptMail {
  std::string mailId;    // a receipt's is its receipt code
  std::string kind;      // "receipt", "new-version", "preliminary", "final", "decision"
  std::string receiptCode;  // the version it tells of
  std::string call;
  int version = 0;
  std::string address;
  std::string language;  // "en", "ru"
  std::string state;     // "waiting", "held" (the hourly limit), "sent", "failed"
  int attempts = 0;
  std::string queuedUtc, nextAttemptUtc, sentUtc;
  std::string lastError;  // of the latest attempt that did not send it
  std::string facts;      // a results mail's content as JSON; "" for a receipt
};

// A results mail a publish queues for one entrant: `receiptCode` is the
// version whose address and language it goes to.
struct ResultsMail {
  std::string mailId, kind, receiptCode, address, language, facts;
};

class MailStore {
 public:
  static std::unique_ptr<MailStore> Open(const std::string& address, std::size_t connections);
  virtual ~MailStore() = default;

  // Up to `limit` waiting mails due by `nowUtc`, the oldest first, each
  // taken until `leaseUtc`: another sender on the same database (a second
  // robot process) skips them, and a sender that dies mid-send leaves them
  // to be tried again once the lease ends. A mail to an address that had
  // its hourly share is held until the hour makes room.
  virtual std::vector<ReceiptMail> Claim(const std::string& nowUtc, const std::string& leaseUtc, std::size_t limit) = 0;
  virtual void MarkSent(const std::string& mailId, const std::string& nowUtc) = 0;
  // One more attempt that did not send it: tried again at `nextUtc`.
  virtual void MarkRetry(const std::string& mailId, const std::string& error, const std::string& nextUtc) = 0;
  // One more attempt, and no more: the relay refused it for good, or the
  // attempts are used up.
  virtual void MarkFailed(const std::string& mailId, const std::string& error) = 0;
  // Every mail, the newest first.
  virtual std::vector<ReceiptMail> All() = 0;
  // The committee's "send again": waiting once more, due at `nowUtc`, its
  // attempts counted afresh. False when there is no such mail.
  virtual bool SendAgain(const std::string& mailId, const std::string& nowUtc) = 0;
  // The mails of one publish, all in one transaction, waiting from `nowUtc`.
  virtual void QueueResults(const std::vector<ResultsMail>& mails, const std::string& nowUtc) = 0;
};

}  // namespace velmora

/*
 * Keeps the queue of receipt mails in a SQL database through SOCI. A sender calls Claim, which
 * moves each due mail's next attempt forward as a lease, then reports the result with MarkSent,
 * MarkRetry or MarkFailed; a mail left unreported becomes due again when its lease ends. Claim
 * takes only rows in state 'waiting', so a sent or failed mail stays out of the queue until
 * SendAgain puts it back. The queries borrow sessions from one pool, which Open connects before it
 * hands the store out.
 */
#include "robot/mail_store.h"

#include "robot/soci_database.h"

namespace velmora {
namespace {

// MailOfRow reads these columns by number, so the two must change together. The inner join leaves
// out a mail whose receipt code has no entry.
constexpr const char* kMailColumns =
    "m.receipt_code, e.call, e.version, m.address, m.language, m.state, m.attempts, m.queued_utc, m.next_attempt_utc,"
    " m.sent_utc, m.last_error FROM receipt_mails m JOIN entries e ON e.receipt_code = m.receipt_code";

// SOCI's row.get throws on NULL, so each selected column must hold a value; MarkSent accordingly
// clears last_error with an empty text.
ReceiptMail MailOfRow(const soci::row& row) {
  return {row.get<std::string>(0), row.get<std::string>(1), row.get<int>(2),         row.get<std::string>(3),
          row.get<std::string>(4), row.get<std::string>(5), row.get<int>(6),         row.get<std::string>(7),
          row.get<std::string>(8), row.get<std::string>(9), row.get<std::string>(10)};
}

// An error as the desk shows it: one line, not the relay's whole story.
std::string OneLine(const std::string& error) {
  std::string line;
  // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative, count as
  // below 0x20 and turn into spaces.
  for (const char c : error) line += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  if (line.size() > 500) line.resize(500);
  return line;
}

class SociMailStore final : public MailStore {
 public:
  SociMailStore(DatabaseEngine engine, std::size_t connections) : engine_(engine), pool_(connections) {}

  void Connect(const std::string& address, std::size_t connections) { OpenPool(pool_, connections, engine_, address); }

  // With now 12:01 and lease 12:06, a mail due at 12:00 is moved to 12:06 and returned; a second
  // sender that also saw 12:00 then updates no row and skips it. Left unreported, the mail is due
  // again from 12:06.
  std::vector<ReceiptMail> Claim(const std::string& nowUtc, const std::string& leaseUtc, std::size_t limit) override {
    return Guarded([&] {
      soci::session sql(pool_);
      Transaction transaction(sql, engine_, true);
      const int most = static_cast<int>(limit);
      soci::rowset<soci::row> rows =
          (sql.prepare << std::string("SELECT ") + kMailColumns +
                              " WHERE m.state = 'waiting' AND m.next_attempt_utc <= :now"
                              " ORDER BY m.next_attempt_utc, m.queued_utc LIMIT :most",
           soci::use(nowUtc), soci::use(most));
      // The rows are read out before the updates start, because both run on the same session.
      std::vector<ReceiptMail> due;
      for (const soci::row& row : rows) due.push_back(MailOfRow(row));
      std::vector<ReceiptMail> claimed;
      for (ReceiptMail& mail : due) {
        // Taken only if no other sender moved it since the select.
        soci::statement take = (sql.prepare << "UPDATE receipt_mails SET next_attempt_utc = :lease"
                                               " WHERE receipt_code = :code AND state = 'waiting'"
                                               " AND next_attempt_utc = :seen",
                                soci::use(leaseUtc), soci::use(mail.receiptCode), soci::use(mail.nextAttemptUtc));
        // The true makes SOCI pass the bound values along; the statement object is kept because it
        // holds the count of affected rows.
        take.execute(true);
        if (take.get_affected_rows() == 1) claimed.push_back(std::move(mail));
      }
      transaction.Commit();
      return claimed;
    });
  }

  void MarkSent(const std::string& receiptCode, const std::string& nowUtc) override {
    const std::string nothing;
    Update("UPDATE receipt_mails SET state = 'sent', attempts = attempts + 1, sent_utc = :now, last_error = :none"
           " WHERE receipt_code = :code",
           nowUtc, nothing, receiptCode);
  }

  // The state stays 'waiting', and the new time replaces the lease that Claim wrote.
  void MarkRetry(const std::string& receiptCode, const std::string& error, const std::string& nextUtc) override {
    Update("UPDATE receipt_mails SET attempts = attempts + 1, next_attempt_utc = :next, last_error = :error"
           " WHERE receipt_code = :code",
           nextUtc, OneLine(error), receiptCode);
  }

  void MarkFailed(const std::string& receiptCode, const std::string& error) override {
    const std::string failed = "failed";
    Update("UPDATE receipt_mails SET attempts = attempts + 1, state = :state, last_error = :error"
           " WHERE receipt_code = :code",
           failed, OneLine(error), receiptCode);
  }

  std::vector<ReceiptMail> All() override {
    return Guarded([&] {
      soci::session sql(pool_);
      soci::rowset<soci::row> rows = sql.prepare << std::string("SELECT ") + kMailColumns +
                                                        " ORDER BY m.queued_utc DESC, e.call, e.version DESC";
      std::vector<ReceiptMail> mails;
      for (const soci::row& row : rows) mails.push_back(MailOfRow(row));
      return mails;
    });
  }

  // Accepts a mail in whatever state it is and restarts its count of attempts; false means that no
  // row has this code.
  bool SendAgain(const std::string& receiptCode, const std::string& nowUtc) override {
    return Guarded([&] {
      soci::session sql(pool_);
      soci::statement again = (sql.prepare << "UPDATE receipt_mails SET state = 'waiting', attempts = 0,"
                                              " next_attempt_utc = :now WHERE receipt_code = :code",
                               soci::use(nowUtc), soci::use(receiptCode));
      again.execute(true);
      return again.get_affected_rows() == 1;
    });
  }

 private:
  // One UPDATE binding two values and the receipt code, in that order.
  void Update(const char* statement, const std::string& first, const std::string& second,
              const std::string& receiptCode) {
    Guarded([&] {
      soci::session sql(pool_);
      // SOCI binds unnamed values by position, so a statement's placeholders must stand in this
      // order, whatever they are called.
      sql << statement, soci::use(first), soci::use(second), soci::use(receiptCode);
    });
  }

  DatabaseEngine engine_;
  // A session waits here until a connection is free, so a method that holds one must not call
  // another that needs one: with a pool of one it would wait forever.
  soci::connection_pool pool_;
};

}  // namespace

std::unique_ptr<MailStore> MailStore::Open(const std::string& address, std::size_t connections) {
  if (connections == 0) connections = 1;
  auto store = std::make_unique<SociMailStore>(EngineOf(address), connections);
  store->Connect(address, connections);
  return store;
}

}  // namespace velmora

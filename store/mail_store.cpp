/*
 * Keeps outgoing mails as rows of the mails table and moves them between 'waiting', 'held', 'sent'
 * and 'failed'. QueueResults adds rows; Claim picks those due and hands them to a sender, which
 * then reports each through MarkSent, MarkRetry or MarkFailed. One column, next_attempt_utc,
 * serves as the time of the next try, the end of a sender's lease and the end of a hold, so a mail
 * nobody reports on comes due again by itself. The methods share one connection pool, which Open
 * fills before it hands the store out.
 */
#include "store/mail_store.h"

#include <cstdio>
#include <map>

#include "contest/ascii.h"
#include "contest/date_time.h"
#include "store/soci_database.h"

namespace velmora {
namespace {

// The order here is the order MailOfRow reads by index, so a column added or moved must change
// there too. The text ends after the join, so a caller can append its own WHERE or ORDER BY.
constexpr const char* kMailColumns =
    "m.mail_id, m.kind, m.receipt_code, e.call, e.version, m.address, m.language, m.state, m.attempts, m.queued_utc,"
    " m.next_attempt_utc, m.sent_utc, m.last_error, m.facts FROM mails m JOIN entries e ON e.receipt_code = m.receipt_code";

// SOCI's get without a default throws on a NULL, which is why QueueResults writes '' into
// last_error and sent_utc rather than leaving them out.
ReceiptMail MailOfRow(const soci::row& row) {
  return {row.get<std::string>(0), row.get<std::string>(1), row.get<std::string>(2), row.get<std::string>(3),
          row.get<int>(4),         row.get<std::string>(5), row.get<std::string>(6), row.get<std::string>(7),
          row.get<int>(8),         row.get<std::string>(9), row.get<std::string>(10), row.get<std::string>(11),
          row.get<std::string>(12), row.get<std::string>(13)};
}

// "2026-12-13 10:41:07" an hour earlier or later, in the same form.
std::string HoursFrom(const std::string& utc, int hours) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // A text that does not give all six numbers comes back unchanged instead of throwing.
  if (std::sscanf(utc.c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6) return utc;
  DateTime time = DateTime::FromCivil(year, month, day, hour, minute, second);
  // Days are the unit of the sum, so crossing midnight needs no special case: 00:20 less one hour
  // is 23:20 of the day before.
  time.days += hours / 24.0;
  return time.Format("%Y-%m-%d %H:%M:%S");
}

// An error as the desk shows it: one line, not the relay's whole story.
std::string OneLine(const std::string& error) {
  std::string line;
  // The cast matters where char is signed: bytes of UTF-8 letters would be negative there and turn
  // into spaces.
  for (const char c : error) line += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  if (line.size() > 500) line.resize(500);
  return line;
}

class SociMailStore final : public MailStore {
 public:
  // The pool gets its size here but no open connection; Connect must run before any other method.
  SociMailStore(DatabaseEngine engine, std::size_t connections) : engine_(engine), pool_(connections) {}

  void Connect(const std::string& address, std::size_t connections) { OpenPool(pool_, connections, engine_, address); }

  std::vector<ReceiptMail> Claim(const std::string& nowUtc, const std::string& leaseUtc, std::size_t limit) override {
    return Guarded([&] {
      soci::session sql(pool_);
      // Select, count and updates share one transaction, so the leases and holds of a batch take
      // effect together at Commit.
      Transaction transaction(sql, engine_, true);
      const int most = static_cast<int>(limit);
      // Held mails are picked up here as well: no separate step releases them, their
      // next_attempt_utc just comes due.
      soci::rowset<soci::row> rows =
          (sql.prepare << std::string("SELECT ") + kMailColumns +
                              " WHERE m.state IN ('waiting', 'held') AND m.next_attempt_utc <= :now"
                              " ORDER BY m.next_attempt_utc, m.queued_utc LIMIT :most",
           soci::use(nowUtc), soci::use(most));
      // The rows are copied out first, because the loop below runs further statements on the same
      // session.
      std::vector<ReceiptMail> due;
      for (const soci::row& row : rows) due.push_back(MailOfRow(row));
      const std::string hourAgo = HoursFrom(nowUtc, -1);
      // Mails each address got within the hour, and the earliest of them:
      // when it is an hour old, the address may have one more.
      std::map<std::string, std::pair<int, std::string>> sentTo;
      std::vector<ReceiptMail> claimed;
      for (ReceiptMail& mail : due) {
        // Lowercased to match LOWER(address) in the count, so two spellings of one address share
        // one hourly allowance.
        const std::string address = AsciiLower(mail.address);
        auto known = sentTo.find(address);
        if (known == sentTo.end()) {
          int sent = 0;
          std::string earliest;
          soci::indicator present = soci::i_null;
          sql << "SELECT COUNT(*), MIN(sent_utc) FROM mails WHERE LOWER(address) = :address AND state = 'sent'"
                 " AND sent_utc > :hourAgo",
              soci::into(sent), soci::into(earliest, present), soci::use(address), soci::use(hourAgo);
          // MIN over no rows is NULL, which SOCI reports through the indicator. With nothing sent
          // yet, the hour is reckoned from now.
          if (present != soci::i_ok) earliest = nowUtc;
          known = sentTo.emplace(address, std::pair{sent, earliest}).first;
        }
        // References into the map, so the increment below is seen by the next mail to the same
        // address.
        auto& [sent, earliest] = known->second;
        if (sent >= kMailsPerAddressHour) {
          // With the earliest sent at 10:05:00 the mail is held until 11:05:00. A claim at that
          // moment has hourAgo 10:05:00, and the strict comparison in the count leaves the
          // earliest one out.
          const std::string until = HoursFrom(earliest, 1);
          sql << "UPDATE mails SET state = 'held', next_attempt_utc = :until WHERE mail_id = :id",
              soci::use(until), soci::use(mail.mailId);
          continue;
        }
        // Taken only if no other sender moved it since the select.
        soci::statement take = (sql.prepare << "UPDATE mails SET state = 'waiting', next_attempt_utc = :lease"
                                               " WHERE mail_id = :id AND state = :state AND next_attempt_utc = :seen",
                                soci::use(leaseUtc), soci::use(mail.mailId), soci::use(mail.state),
                                soci::use(mail.nextAttemptUtc));
        take.execute(true);
        // No row changed means the state or time differs from what was selected, so the mail is
        // left to whoever changed it.
        if (take.get_affected_rows() == 1) {
          // A claimed mail uses up the allowance before it is sent. Of seven due to an address
          // with none sent in the hour, five are claimed and two held until an hour from now.
          ++sent;
          mail.state = "waiting";
          claimed.push_back(std::move(mail));
        }
      }
      transaction.Commit();
      return claimed;
    });
  }

  // Clears the error of earlier attempts, and sets the sent_utc that Claim's hourly count reads.
  void MarkSent(const std::string& mailId, const std::string& nowUtc) override {
    const std::string nothing;
    Update("UPDATE mails SET state = 'sent', attempts = attempts + 1, sent_utc = :now, last_error = :none"
           " WHERE mail_id = :id",
           nowUtc, nothing, mailId);
  }

  // The state stays 'waiting' as Claim left it; moving next_attempt_utc replaces the lease, so the
  // mail is due at nextUtc even if the lease would have run longer.
  void MarkRetry(const std::string& mailId, const std::string& error, const std::string& nextUtc) override {
    Update("UPDATE mails SET attempts = attempts + 1, next_attempt_utc = :next, last_error = :error"
           " WHERE mail_id = :id",
           nextUtc, OneLine(error), mailId);
  }

  // Claim does not select 'failed', so the mail rests until SendAgain puts it back.
  void MarkFailed(const std::string& mailId, const std::string& error) override {
    const std::string failed = "failed";
    Update("UPDATE mails SET attempts = attempts + 1, state = :state, last_error = :error WHERE mail_id = :id",
           failed, OneLine(error), mailId);
  }

  std::vector<ReceiptMail> All() override {
    return Guarded([&] {
      soci::session sql(pool_);
      soci::rowset<soci::row> rows = sql.prepare << std::string("SELECT ") + kMailColumns +
                                                        " ORDER BY m.queued_utc DESC, e.call, e.version DESC, m.mail_id";
      std::vector<ReceiptMail> mails;
      for (const soci::row& row : rows) mails.push_back(MailOfRow(row));
      return mails;
    });
  }

  // There is no condition on the state, so a sent or failed mail can be queued again too. The last
  // error and sent time stay until a later mark overwrites them.
  bool SendAgain(const std::string& mailId, const std::string& nowUtc) override {
    return Guarded([&] {
      soci::session sql(pool_);
      soci::statement again = (sql.prepare << "UPDATE mails SET state = 'waiting', attempts = 0,"
                                              " next_attempt_utc = :now WHERE mail_id = :id",
                               soci::use(nowUtc), soci::use(mailId));
      again.execute(true);
      return again.get_affected_rows() == 1;
    });
  }

  void QueueResults(const std::vector<ResultsMail>& mails, const std::string& nowUtc) override {
    if (mails.empty()) return;
    Guarded([&] {
      soci::session sql(pool_);
      Transaction transaction(sql, engine_, true);
      // The statement is prepared once and bound to this object's fields by reference. Each pass
      // must assign into row itself, since execute reads the values from there.
      ResultsMail row;
      soci::statement insert =
          (sql.prepare << "INSERT INTO mails (mail_id, kind, receipt_code, address, language, state, attempts,"
                          " queued_utc, next_attempt_utc, last_error, sent_utc, facts) VALUES (:id, :kind, :code,"
                          " :address, :language, 'waiting', 0, :queued, :next, '', '', :facts)",
           soci::use(row.mailId), soci::use(row.kind), soci::use(row.receiptCode), soci::use(row.address),
           soci::use(row.language), soci::use(nowUtc), soci::use(nowUtc), soci::use(row.facts));
      for (const ResultsMail& mail : mails) {
        row = mail;
        insert.execute(true);
      }
      transaction.Commit();
    });
  }

 private:
  // One UPDATE binding two values and the mail's id, in that order.
  void Update(const char* statement, const std::string& first, const std::string& second, const std::string& mailId) {
    Guarded([&] {
      soci::session sql(pool_);
      sql << statement, soci::use(first), soci::use(second), soci::use(mailId);
    });
  }

  DatabaseEngine engine_;
  soci::connection_pool pool_;
};

}  // namespace

std::unique_ptr<MailStore> MailStore::Open(const std::string& address, std::size_t connections) {
  // A pool of no connections could serve no call, so zero is raised to one.
  if (connections == 0) connections = 1;
  auto store = std::make_unique<SociMailStore>(EngineOf(address), connections);
  store->Connect(address, connections);
  return store;
}

}  // namespace velmora

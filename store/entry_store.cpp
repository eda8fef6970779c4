/*
 * Keeps entry versions in SQL tables through SOCI, with each operation leasing a session from a
 * shared pool. Store does its work in one transaction: it finds the call's latest version,
 * recognises a repeated form, inserts the files, the facts and any mails, and finally moves the
 * call's pointer to the new version. The read methods share one column order, which EntryOfRow
 * depends on. Callers never hold the SOCI class itself: Open connects it first and then wraps it
 * in a guarding class that forwards to it.
 */
#include "store/entry_store.h"

#include <mutex>

#include "codec/base64.h"
#include "codec/mail_address.h"
#include "contest/ascii.h"
#include "store/receipt_code.h"
#include "store/soci_database.h"

namespace velmora {
namespace {

// EntryOfRow reads these by position, 0 to 12. A column added or moved here must also change there
// and in the list Latest spells out.
constexpr const char* kEntryColumns =
    "receipt_code, call, version, category, qsos, claimed_score, sha256, received_utc, file_name, log_format, warnings,"
    " email, language";

StoredEntry EntryOfRow(const soci::row& row) {
  StoredEntry entry;
  entry.receiptCode = row.get<std::string>(0);
  entry.call = row.get<std::string>(1);
  entry.version = row.get<int>(2);
  entry.category = row.get<std::string>(3);
  entry.qsos = row.get<int>(4);
  entry.claimedScore = row.get<int>(5);
  entry.sha256 = row.get<std::string>(6);
  entry.receivedUtc = row.get<std::string>(7);
  entry.fileName = row.get<std::string>(8);
  entry.logFormat = row.get<std::string>(9);
  entry.warnings = row.get<int>(10);
  entry.email = row.get<std::string>(11);
  entry.language = row.get<std::string>(12);
  return entry;
}

// Does the SQL work and lets SOCI's own exceptions out; GuardedEntryStore stands in front of it.
// Connect must run before any other method that uses the pool.
class SociEntryStore final : public EntryStore {
 public:
  SociEntryStore(DatabaseEngine engine, std::size_t connections)
      : engine_(engine), pool_(connections), size_(connections) {}

  void Connect(const std::string& address) { OpenPool(pool_, size_, engine_, address); }

  int SchemaVersion() override {
    soci::session sql(pool_);
    int version = 0;
    sql << "SELECT MAX(version) FROM schema_version", soci::into(version);
    return version;
  }

  StoredEntry Store(const NewEntry& entry, const std::string& receivedUtc) override {
    // SQLite takes one writer at a time; the others would wait in its busy
    // handler, which polls with growing sleeps. Queued here they go in turn
    // at once. (Another process on the same file still waits in the handler.)
    std::unique_lock<std::mutex> oneWriter(writing_, std::defer_lock);
    // Locked before a session is leased, so waiting writers hold no connection that a reader could
    // use. The lock is declared before the transaction and is therefore released after it has
    // ended.
    if (engine_ == DatabaseEngine::kSqlite) oneWriter.lock();
    soci::session sql(pool_);
    Transaction transaction(sql, engine_, true);
    const std::string& call = entry.facts.call;
    // Makes sure the call has a row, with 0 meaning no version yet. Without it a first upload
    // would leave FOR UPDATE below nothing to lock.
    sql << "INSERT INTO calls (call, latest_version) VALUES (:call, 0) ON CONFLICT (call) DO NOTHING", soci::use(call);
    int latest = 0;
    // On PostgreSQL the row lock lasts until the transaction ends, so two uploads for one call
    // cannot both take the same next version. SQLite has no FOR UPDATE; there the writers are
    // queued instead.
    sql << (engine_ == DatabaseEngine::kPostgres
                ? "SELECT latest_version FROM calls WHERE call = :call FOR UPDATE"
                : "SELECT latest_version FROM calls WHERE call = :call"),
        soci::into(latest), soci::use(call);
    std::optional<StoredEntry> previous;
    if (latest > 0) {
      std::string latestKey;
      previous = ReadEntry(sql, "call = :call AND version = :version", call, latest, &latestKey);
      // Leaves without Commit. Nothing is lost, because a latest version above 0 means the calls
      // row was already there. Only the latest version's key is compared, not those of older
      // versions.
      if (latestKey == entry.formKey) return *previous;
    }

    // Whatever the caller put in the code, version and time is overwritten. With latest 2 the new
    // version is 3; for a new call, 0 gives 1.
    StoredEntry stored = entry.facts;
    stored.receiptCode = NewReceiptCode();
    stored.version = latest + 1;
    stored.receivedUtc = receivedUtc;
    // Base64 lets any bytes, NUL included, pass through a text column; FileColumn decodes them
    // again.
    const std::string original = ToBase64(entry.original), cabrillo = ToBase64(entry.cabrillo);
    sql << "INSERT INTO entry_files (receipt_code, original_base64, cabrillo_base64) VALUES (:code, :original, :cabrillo)",
        soci::use(stored.receiptCode), soci::use(original), soci::use(cabrillo);
    Step("bytes");
    sql << "INSERT INTO entries (receipt_code, call, version, category, qsos, claimed_score, sha256, received_utc,"
           " file_name, log_format, form_key, warnings, email, language) VALUES (:code, :call, :version, :category,"
           " :qsos, :score, :sha256, :received, :file, :format, :key, :warnings, :email, :language)",
        soci::use(stored.receiptCode), soci::use(stored.call), soci::use(stored.version), soci::use(stored.category),
        soci::use(stored.qsos), soci::use(stored.claimedScore), soci::use(stored.sha256), soci::use(stored.receivedUtc),
        soci::use(stored.fileName), soci::use(stored.logFormat), soci::use(entry.formKey), soci::use(stored.warnings),
        soci::use(stored.email), soci::use(stored.language);
    if (!entry.mailTo.empty()) {
      // Queued on the same session, so the mail row and the version commit together or not at all.
      // The receipt code serves as the mail's id.
      QueueMail(sql, stored.receiptCode, "receipt", stored.receiptCode, entry.mailTo, entry.mailLanguage, receivedUtc);
    }
    // Anyone may upload under any call: the address of the entry so far
    // hears of a version that came from another.
    if (entry.tellPreviousAddress && previous && IsMailAddress(previous->email) &&
        AsciiLower(previous->email) != AsciiLower(stored.email)) {
      // The suffix keeps this id apart from the receipt mail's, since one version can queue both.
      // The note is in the language of the previous version, or English if that one recorded none.
      QueueMail(sql, stored.receiptCode + kNewVersionSuffix, "new-version", stored.receiptCode, previous->email,
                previous->language.empty() ? std::string("en") : previous->language, receivedUtc);
    }
    Step("row");
    // Latest joins on this number, so this update is what makes the new version the call's entry.
    // Other sessions see it together with the inserted rows once the commit is done.
    sql << "UPDATE calls SET latest_version = :version WHERE call = :call", soci::use(stored.version), soci::use(call);
    Step("latest");
    transaction.Commit();
    // The earlier steps fall inside the transaction; a process stopped here has already stored the
    // version.
    Step("committed");
    return stored;
  }

  std::optional<StoredEntry> Receipt(const std::string& receiptCode) override {
    soci::session sql(pool_);
    soci::rowset<soci::row> rows =
        (sql.prepare << std::string("SELECT ") + kEntryColumns + " FROM entries WHERE receipt_code = :code",
         soci::use(receiptCode));
    // The first row is the answer; an unknown code gives no rows and falls through to nullopt.
    for (const soci::row& row : rows) return EntryOfRow(row);
    return std::nullopt;
  }

  std::vector<StoredEntry> Versions(const std::string& call) override {
    soci::session sql(pool_);
    soci::rowset<soci::row> rows =
        (sql.prepare << std::string("SELECT ") + kEntryColumns + " FROM entries WHERE call = :call ORDER BY version",
         soci::use(call));
    std::vector<StoredEntry> versions;
    for (const soci::row& row : rows) versions.push_back(EntryOfRow(row));
    return versions;
  }

  std::vector<StoredEntry> Latest() override {
    soci::session sql(pool_);
    // The columns are spelled out with their table because call stands in both tables, but the
    // order is that of kEntryColumns. A call still at latest_version 0 matches no entry and drops
    // out.
    soci::rowset<soci::row> rows =
        (sql.prepare << "SELECT e.receipt_code, e.call, e.version, e.category, e.qsos, e.claimed_score, e.sha256,"
                        " e.received_utc, e.file_name, e.log_format, e.warnings, e.email, e.language"
                        " FROM entries e JOIN calls c ON e.call = c.call AND e.version = c.latest_version"
                        " ORDER BY e.call");
    std::vector<StoredEntry> latest;
    for (const soci::row& row : rows) latest.push_back(EntryOfRow(row));
    return latest;
  }

  std::optional<std::string> OriginalBytes(const std::string& receiptCode) override {
    return FileColumn("original_base64", receiptCode);
  }
  std::optional<std::string> CabrilloBytes(const std::string& receiptCode) override {
    return FileColumn("cabrillo_base64", receiptCode);
  }

  // hook_ is read by Store without a lock, so set it before other threads begin storing.
  void SetStepHook(StepHook hook) override { hook_ = std::move(hook); }

 private:
  void Step(std::string_view step) {
    if (hook_) hook_(step);
  }

  // Writes a mail in state 'waiting' with no attempts. Its next attempt time equals its queue
  // time, so it is due at once. The caller's session is passed in to keep the insert within the
  // caller's transaction.
  static void QueueMail(soci::session& sql, const std::string& mailId, const char* kind, const std::string& receiptCode,
                        const std::string& address, const std::string& language, const std::string& queuedUtc) {
    const std::string nothing, mailKind = kind;
    sql << "INSERT INTO mails (mail_id, kind, receipt_code, address, language, state, attempts, queued_utc,"
           " next_attempt_utc, last_error, sent_utc) VALUES (:id, :kind, :code, :address, :language, 'waiting', 0,"
           " :queued, :next, :error, :sent)",
        soci::use(mailId), soci::use(mailKind), soci::use(receiptCode), soci::use(address), soci::use(language),
        soci::use(queuedUtc), soci::use(queuedUtc), soci::use(nothing), soci::use(nothing);
  }

  StoredEntry ReadEntry(soci::session& sql, const char* where, const std::string& call, int version,
                        std::string* formKey) {
    // form_key comes after the 13 shared columns, hence position 13. The condition must name :call
    // before :version, the order in which the values are bound.
    soci::rowset<soci::row> rows = (sql.prepare << std::string("SELECT ") + kEntryColumns +
                                                       ", form_key FROM entries WHERE " + where,
                                    soci::use(call), soci::use(version));
    for (const soci::row& row : rows) {
      *formKey = row.get<std::string>(13);
      return EntryOfRow(row);
    }
    // The calls row names a version that entries does not hold. Throwing stops Store from building
    // a further version on that gap.
    throw DatabaseError("the latest version " + std::to_string(version) + " of " + call + " is missing");
  }

  // `column` is one of this file's two names, never a request's text.
  std::optional<std::string> FileColumn(const char* column, const std::string& receiptCode) {
    soci::session sql(pool_);
    std::string text;
    soci::indicator present = soci::i_null;
    // A column name cannot be a bound value, so it is joined into the text. The indicator lets a
    // NULL be reported instead of making SOCI throw.
    sql << std::string("SELECT ") + column + " FROM entry_files WHERE receipt_code = :code", soci::into(text, present),
        soci::use(receiptCode);
    if (!sql.got_data() || present != soci::i_ok) return std::nullopt;
    std::optional<std::string> bytes = FromBase64(text);
    // Undecodable text throws, so that damage is not mistaken for an unknown code, which gives
    // nullopt.
    if (!bytes) throw DatabaseError("the stored file of " + receiptCode + " is damaged");
    return bytes;
  }

  DatabaseEngine engine_;
  soci::connection_pool pool_;
  std::mutex writing_;
  // The pool's size, kept so that Connect opens as many sessions as the pool has places.
  std::size_t size_;
  StepHook hook_;
};

// The store as its callers see it: a database failure is a DatabaseError.
class GuardedEntryStore final : public EntryStore {
 public:
  explicit GuardedEntryStore(std::unique_ptr<SociEntryStore> store) : store_(std::move(store)) {}

  int SchemaVersion() override {
    // The result is built completely inside Guarded, so a failure while rows are being read is
    // covered too. The other forwarding methods work the same way.
    return Guarded([&] { return store_->SchemaVersion(); });
  }
  StoredEntry Store(const NewEntry& entry, const std::string& receivedUtc) override {
    return Guarded([&] { return store_->Store(entry, receivedUtc); });
  }
  std::optional<StoredEntry> Receipt(const std::string& receiptCode) override {
    return Guarded([&] { return store_->Receipt(receiptCode); });
  }
  std::vector<StoredEntry> Versions(const std::string& call) override {
    return Guarded([&] { return store_->Versions(call); });
  }
  std::vector<StoredEntry> Latest() override {
    return Guarded([&] { return store_->Latest(); });
  }
  std::optional<std::string> OriginalBytes(const std::string& receiptCode) override {
    return Guarded([&] { return store_->OriginalBytes(receiptCode); });
  }
  std::optional<std::string> CabrilloBytes(const std::string& receiptCode) override {
    return Guarded([&] { return store_->CabrilloBytes(receiptCode); });
  }
  // Needs no guard: it only stores the function and does not touch the database.
  void SetStepHook(StepHook hook) override { store_->SetStepHook(std::move(hook)); }

 private:
  std::unique_ptr<SociEntryStore> store_;
};

}  // namespace

DatabaseEngine EngineOf(std::string_view address) {
  // The prefixes are matched exactly, case included; "robot.sqlite" and any other text without
  // them is taken as a file path.
  return address.starts_with("postgresql://") || address.starts_with("postgres://") ? DatabaseEngine::kPostgres
                                                                                     : DatabaseEngine::kSqlite;
}

std::unique_ptr<EntryStore> EntryStore::Open(const std::string& address, std::size_t connections) {
  // A pool of no sessions could never lease one, so 0 becomes 1.
  if (connections == 0) connections = 1;
  const DatabaseEngine engine = EngineOf(address);
  auto store = std::make_unique<SociEntryStore>(engine, connections);
  // Connected while still the concrete type, as Connect is not part of EntryStore. If it throws,
  // the caller gets no store.
  store->Connect(address);
  return std::make_unique<GuardedEntryStore>(std::move(store));
}

}  // namespace velmora

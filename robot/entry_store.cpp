#include "robot/entry_store.h"

#include <soci/postgresql/soci-postgresql.h>
#include <soci/soci.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include <mutex>

#include "robot/base64.h"
#include "robot/receipt_code.h"

namespace velmora {
namespace {

// The schema, one list of statements per version: version N is reached by
// running the lists 1..N in order, each in the transaction that records it.
// A released list never changes; a new version adds a list.
const std::vector<std::vector<const char*>> kMigrations = {
    {
        // Every version of every entry, never updated or deleted.
        "CREATE TABLE entries ("
        " receipt_code TEXT PRIMARY KEY,"
        " call TEXT NOT NULL,"
        " version INTEGER NOT NULL,"
        " category TEXT NOT NULL,"
        " qsos INTEGER NOT NULL,"
        " claimed_score INTEGER NOT NULL,"
        " sha256 TEXT NOT NULL,"
        " received_utc TEXT NOT NULL,"
        " file_name TEXT NOT NULL,"
        " log_format TEXT NOT NULL,"
        " form_key TEXT NOT NULL,"
        " UNIQUE (call, version))",
        // Their bytes, as received and as the committee checks them, in
        // base64: any byte survives a text column on both engines.
        "CREATE TABLE entry_files ("
        " receipt_code TEXT PRIMARY KEY REFERENCES entries (receipt_code) DEFERRABLE INITIALLY DEFERRED,"
        " original_base64 TEXT NOT NULL,"
        " cabrillo_base64 TEXT NOT NULL)",
        // Each call's entry: its latest version. Its row is also the lock
        // that puts two uploads of one call in turn.
        "CREATE TABLE calls ("
        " call TEXT PRIMARY KEY,"
        " latest_version INTEGER NOT NULL)",
    },
};

constexpr const char* kEntryColumns =
    "receipt_code, call, version, category, qsos, claimed_score, sha256, received_utc, file_name, log_format";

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
  return entry;
}

// A transaction that rolls back unless committed. SQLite's starts as a
// writer at once (BEGIN IMMEDIATE): a reader turning writer midway could
// deadlock with another process doing the same.
class Transaction {
 public:
  Transaction(soci::session& sql, DatabaseEngine engine, bool writes) : sql_(sql) {
    sql_ << (engine == DatabaseEngine::kSqlite && writes ? "BEGIN IMMEDIATE" : "BEGIN");
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction() {
    if (open_) {
      try {
        sql_ << "ROLLBACK";
      } catch (const soci::soci_error&) {
        // The connection is gone; so is the transaction.
      }
    }
  }
  void Commit() {
    sql_ << "COMMIT";
    open_ = false;
  }

 private:
  soci::session& sql_;
  bool open_ = true;
};

class SociEntryStore final : public EntryStore {
 public:
  SociEntryStore(DatabaseEngine engine, std::size_t connections)
      : engine_(engine), pool_(connections), size_(connections) {}

  void Connect(const std::string& address) {
    for (std::size_t at = 0; at < pool_size(); ++at) {
      soci::session& sql = pool_.at(at);
      if (engine_ == DatabaseEngine::kPostgres) {
        sql.open(soci::postgresql, address);
        // The server's notices ("already exists, skipping") are no news for the log.
        sql << "SET client_min_messages = warning";
      } else {
        // Waits up to 30 s for another writer instead of failing at once.
        sql.open(soci::sqlite3, "db=\"" + address + "\" timeout=30");
        sql << "PRAGMA foreign_keys = ON";
        // A committed entry survives a crash of the machine, not only of the process.
        sql << "PRAGMA synchronous = FULL";
        if (at == 0) sql << "PRAGMA journal_mode = WAL";
      }
    }
  }

  void Migrate() {
    soci::session sql(pool_);
    Transaction transaction(sql, engine_, true);
    if (engine_ == DatabaseEngine::kPostgres) {
      // Two robots starting at once on one database migrate in turn.
      int locked = 0;
      sql << "SELECT 1 FROM (SELECT pg_advisory_xact_lock(7355608)) AS lock", soci::into(locked);
    }
    sql << "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
    int version = 0;
    soci::indicator present = soci::i_null;
    sql << "SELECT MAX(version) FROM schema_version", soci::into(version, present);
    if (present != soci::i_ok) version = 0;
    if (version > kSchemaVersion) {
      throw DatabaseError("the database's schema is version " + std::to_string(version) +
                          ", newer than this program's " + std::to_string(kSchemaVersion) +
                          ": run the newer velmora on it");
    }
    for (int next = version + 1; next <= kSchemaVersion; ++next) {
      for (const char* statement : kMigrations[static_cast<std::size_t>(next - 1)]) sql << statement;
      sql << "INSERT INTO schema_version (version) VALUES (:version)", soci::use(next);
    }
    transaction.Commit();
  }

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
    if (engine_ == DatabaseEngine::kSqlite) oneWriter.lock();
    soci::session sql(pool_);
    Transaction transaction(sql, engine_, true);
    const std::string& call = entry.facts.call;
    sql << "INSERT INTO calls (call, latest_version) VALUES (:call, 0) ON CONFLICT (call) DO NOTHING", soci::use(call);
    int latest = 0;
    sql << (engine_ == DatabaseEngine::kPostgres
                ? "SELECT latest_version FROM calls WHERE call = :call FOR UPDATE"
                : "SELECT latest_version FROM calls WHERE call = :call"),
        soci::into(latest), soci::use(call);
    if (latest > 0) {
      std::string latestKey;
      StoredEntry previous = ReadEntry(sql, "call = :call AND version = :version", call, latest, &latestKey);
      if (latestKey == entry.formKey) return previous;
    }

    StoredEntry stored = entry.facts;
    stored.receiptCode = NewReceiptCode();
    stored.version = latest + 1;
    stored.receivedUtc = receivedUtc;
    const std::string original = ToBase64(entry.original), cabrillo = ToBase64(entry.cabrillo);
    sql << "INSERT INTO entry_files (receipt_code, original_base64, cabrillo_base64) VALUES (:code, :original, :cabrillo)",
        soci::use(stored.receiptCode), soci::use(original), soci::use(cabrillo);
    Step("bytes");
    sql << "INSERT INTO entries (receipt_code, call, version, category, qsos, claimed_score, sha256, received_utc,"
           " file_name, log_format, form_key) VALUES (:code, :call, :version, :category, :qsos, :score, :sha256,"
           " :received, :file, :format, :key)",
        soci::use(stored.receiptCode), soci::use(stored.call), soci::use(stored.version), soci::use(stored.category),
        soci::use(stored.qsos), soci::use(stored.claimedScore), soci::use(stored.sha256), soci::use(stored.receivedUtc),
        soci::use(stored.fileName), soci::use(stored.logFormat), soci::use(entry.formKey);
    Step("row");
    sql << "UPDATE calls SET latest_version = :version WHERE call = :call", soci::use(stored.version), soci::use(call);
    Step("latest");
    transaction.Commit();
    Step("committed");
    return stored;
  }

  std::optional<StoredEntry> Receipt(const std::string& receiptCode) override {
    soci::session sql(pool_);
    soci::rowset<soci::row> rows =
        (sql.prepare << std::string("SELECT ") + kEntryColumns + " FROM entries WHERE receipt_code = :code",
         soci::use(receiptCode));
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
    soci::rowset<soci::row> rows =
        (sql.prepare << "SELECT e.receipt_code, e.call, e.version, e.category, e.qsos, e.claimed_score, e.sha256,"
                        " e.received_utc, e.file_name, e.log_format"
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

  void SetStepHook(StepHook hook) override { hook_ = std::move(hook); }

 private:
  std::size_t pool_size() const { return size_; }

  void Step(std::string_view step) {
    if (hook_) hook_(step);
  }

  StoredEntry ReadEntry(soci::session& sql, const char* where, const std::string& call, int version,
                        std::string* formKey) {
    soci::rowset<soci::row> rows = (sql.prepare << std::string("SELECT ") + kEntryColumns +
                                                       ", form_key FROM entries WHERE " + where,
                                    soci::use(call), soci::use(version));
    for (const soci::row& row : rows) {
      *formKey = row.get<std::string>(10);
      return EntryOfRow(row);
    }
    throw DatabaseError("the latest version " + std::to_string(version) + " of " + call + " is missing");
  }

  // `column` is one of this file's two names, never a request's text.
  std::optional<std::string> FileColumn(const char* column, const std::string& receiptCode) {
    soci::session sql(pool_);
    std::string text;
    soci::indicator present = soci::i_null;
    sql << std::string("SELECT ") + column + " FROM entry_files WHERE receipt_code = :code", soci::into(text, present),
        soci::use(receiptCode);
    if (!sql.got_data() || present != soci::i_ok) return std::nullopt;
    std::optional<std::string> bytes = FromBase64(text);
    if (!bytes) throw DatabaseError("the stored file of " + receiptCode + " is damaged");
    return bytes;
  }

  DatabaseEngine engine_;
  soci::connection_pool pool_;
  std::mutex writing_;
  std::size_t size_;
  StepHook hook_;
};

template <typename Work>
auto Guarded(Work work) -> decltype(work()) {
  try {
    return work();
  } catch (const soci::soci_error& error) {
    throw DatabaseError(std::string("the database failed: ") + error.get_error_message());
  }
}

// The store as its callers see it: a database failure is a DatabaseError.
class GuardedEntryStore final : public EntryStore {
 public:
  explicit GuardedEntryStore(std::unique_ptr<SociEntryStore> store) : store_(std::move(store)) {}

  int SchemaVersion() override {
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
  void SetStepHook(StepHook hook) override { store_->SetStepHook(std::move(hook)); }

 private:
  std::unique_ptr<SociEntryStore> store_;
};

}  // namespace

DatabaseEngine EngineOf(std::string_view address) {
  return address.starts_with("postgresql://") || address.starts_with("postgres://") ? DatabaseEngine::kPostgres
                                                                                     : DatabaseEngine::kSqlite;
}

std::unique_ptr<EntryStore> EntryStore::Open(const std::string& address, std::size_t connections) {
  if (connections == 0) connections = 1;
  const DatabaseEngine engine = EngineOf(address);
  if (engine == DatabaseEngine::kSqlite && address.find('"') != std::string::npos) {
    throw DatabaseError("the database file's name " + address + " holds a double quote; give another");
  }
  auto store = std::make_unique<SociEntryStore>(engine, connections);
  try {
    store->Connect(address);
    store->Migrate();
  } catch (const soci::soci_error& error) {
    // The address may hold a password: name the engine, not the address.
    throw DatabaseError(std::string(engine == DatabaseEngine::kPostgres ? "PostgreSQL" : "SQLite database " + address) +
                        ": " + error.get_error_message());
  }
  return std::make_unique<GuardedEntryStore>(std::move(store));
}

}  // namespace velmora

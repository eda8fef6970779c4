// Where the robot keeps the entries: a database, through one code path for
// two engines: SQLite (a file, the default) and PostgreSQL (a server several
// robot processes share). Every version of every call's entry stays, with
// its original bytes; the latest version of a call is its entry.
//
//   auto store = EntryStore::Open("postgresql://robot@/contest?host=/run/postgresql", 8);
//   StoredEntry receipt = store->Store(entry, now);   // committed when it returns
//   store->Receipt(receipt.receiptCode);              // the same, from any process
//
// Every statement binds its values: no text from a request becomes SQL.
// A database failure throws DatabaseError, and then nothing was stored.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a receipt says about one stored version.
struct StoredEntry {
  std::string receiptCode;
  std::string call;
  std::int32_t version = 0;  // 1 for a call's first
  std::string category;
  std::int32_t qsos = 0;          // QSOs read from the file
  std::int32_t claimedScore = 0;
  std::string sha256;       // of the original bytes
  std::string receivedUtc;  // "2026-12-13 10:41:07", the server's clock
  std::string fileName;     // as the browser named it; "" for a pasted log
  std::string logFormat;    // "Cabrillo", "ADIF", "ADX"
  std::int32_t warnings = 0;  // the check's warnings
  // What only the committee sees: the address this version gave (the
  // form's, else the log header's; "" when none) and the page's language
  // ("en", "ru") it came in.
  std::string email;
  std::string language;
};

struct NewEntry {
  StoredEntry facts;         // receipt code, version and time are the store's
  std::string original;      // the bytes as received
  std::string cabrillo;      // the entry the committee checks (the original, or the one composed)
  std::string formKey;       // the same form sent again has the same key
  // Where the receipt goes by e-mail, in which language ("en", "ru"); no
  // mail when empty. Queued with the version, in its transaction.
  std::string mailTo, mailLanguage;
  // With mail on: when the previous version gave another address than
  // this one (facts.email), that address is told of the new version too.
  bool tellPreviousAddress = false;
};

// The id of the mail that tells a version's previous address of it: its
// receipt code and this.
inline constexpr const char* kNewVersionSuffix = "-N";

// The engine behind a database address.
enum class DatabaseEngine { kSqlite, kPostgres };

// "postgresql://..." and "postgres://..." are PostgreSQL; anything else is
// an SQLite file's path.
DatabaseEngine EngineOf(std::string_view address);

// Whether the database at `address` holds the robot's tables: false for a
// new, empty one. Throws DatabaseError when it cannot be read. Opening a
// store makes the tables; only the server should, never a task on them.
bool HoldsRobotDatabase(const std::string& address);

class EntryStore {
 public:
  // Connects `connections` sessions (one per server thread) and creates or
  // migrates the schema to this program's version. Throws DatabaseError
  // naming the address when it cannot, or when the database's schema is
  // newer than this program knows.
  static std::unique_ptr<EntryStore> Open(const std::string& address, std::size_t connections);
  virtual ~EntryStore() = default;

  // The schema version this program writes.
  static constexpr int kSchemaVersion = 7;
  virtual int SchemaVersion() = 0;

  // Stores `entry` as the next version of its call in one transaction and
  // returns its receipt once committed, its receipt mail queued with it.
  // When the call's latest version came from the same form (formKey), that
  // version's receipt comes back and nothing is stored or queued: a retry is
  // not a new version. A new version that gives another address than the
  // previous one (tellPreviousAddress) queues a note to the previous address.
  virtual StoredEntry Store(const NewEntry& entry, const std::string& receivedUtc) = 0;

  virtual std::optional<StoredEntry> Receipt(const std::string& receiptCode) = 0;
  // Every version of `call`, the first first.
  virtual std::vector<StoredEntry> Versions(const std::string& call) = 0;
  // The latest version of every call, by call.
  virtual std::vector<StoredEntry> Latest() = 0;
  // The original bytes and the entry of one version; nothing for an unknown code.
  virtual std::optional<std::string> OriginalBytes(const std::string& receiptCode) = 0;
  virtual std::optional<std::string> CabrilloBytes(const std::string& receiptCode) = 0;

  // Called with "bytes", "row", "latest" and "committed" as Store passes
  // each step, so a test can stop the process between them.
  using StepHook = std::function<void(std::string_view step)>;
  virtual void SetStepHook(StepHook hook) = 0;
};

}  // namespace velmora

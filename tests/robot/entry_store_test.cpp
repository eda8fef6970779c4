// The entries' database on both engines: every version kept byte for byte,
// a retry is no new version, a failure at any step of storing leaves the
// previous version as it was, uploads of one call from many threads get one
// version each, and no text reaches the database as SQL.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <thread>

#include "codec/sha256.h"
#include "store/entry_store.h"
#include "store/receipt_code.h"
#include "tests/robot/test_database.h"

namespace velmora {
namespace {

using testing::TestDatabase;

// The bytes decide the original and its hash, while the Cabrillo text depends on the call alone.
// The other facts are fixed, so tests can compare them with 12 and 345.
NewEntry EntryOf(const std::string& call, const std::string& bytes, const std::string& formKey) {
  NewEntry entry;
  entry.facts.call = call;
  entry.facts.category = "A-CW";
  entry.facts.qsos = 12;
  entry.facts.claimedScore = 345;
  entry.facts.sha256 = Sha256Hex(bytes);
  entry.facts.fileName = call + ".adi";
  entry.facts.logFormat = "ADIF";
  entry.original = bytes;
  entry.cabrillo = "START-OF-LOG: 2.0\r\nCALLSIGN: " + call + "\r\nEND-OF-LOG:\r\n";
  entry.formKey = formKey;
  return entry;
}

class EntryStoreTest : public ::testing::TestWithParam<DatabaseEngine> {
 protected:
  // A skip here also keeps the test body from running, so no test meets the null store_ that the
  // early return leaves behind.
  void SetUp() override {
    database_ = std::make_unique<TestDatabase>(GetParam());
    if (database_->skipReason()) GTEST_SKIP() << *database_->skipReason();
    store_ = EntryStore::Open(database_->address(), 8);
  }

  // Members are destroyed in reverse order, so the store goes before the database it has open.
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<EntryStore> store_;
};

TEST_P(EntryStoreTest, KeepsEveryVersionByteForByteAndTheLatestIsTheEntry) {
  // NULs, CR, bytes that are no UTF-8, and a quote: the file as it came.
  static constexpr char kFirst[] = "<CALL:6>UA3XYZ\0\r\n\xC8\xE2\xE0\xED '\"; --";
  // The length is given because a string built from the bare pointer would end at the NUL inside;
  // the 1 taken off is the terminator of the literal.
  const std::string first(kFirst, sizeof kFirst - 1);
  const std::string second = first + "<EOR>";
  const StoredEntry one = store_->Store(EntryOf("UA3XYZ", first, "form-1"), "2026-12-13 10:00:00");
  const StoredEntry two = store_->Store(EntryOf("UA3XYZ", second, "form-2"), "2026-12-13 10:05:00");
  // A second call, stored last, shows that versions are kept per call and gives Latest() something
  // to sort.
  store_->Store(EntryOf("RA1AA", "other", "form-3"), "2026-12-13 10:06:00");

  EXPECT_TRUE(IsReceiptCode(one.receiptCode));
  EXPECT_NE(one.receiptCode, two.receiptCode);
  EXPECT_EQ(one.version, 1);
  EXPECT_EQ(two.version, 2);
  EXPECT_EQ(two.receivedUtc, "2026-12-13 10:05:00");
  EXPECT_EQ(store_->OriginalBytes(one.receiptCode), first);
  EXPECT_EQ(store_->OriginalBytes(two.receiptCode), second);
  // The Cabrillo text doesn't depend on the bytes, so an entry made from empty ones gives the
  // expected value.
  EXPECT_EQ(store_->CabrilloBytes(two.receiptCode), EntryOf("UA3XYZ", "", "").cabrillo);
  EXPECT_EQ(store_->OriginalBytes("NONE-NONE-NONE-NONE"), std::nullopt);

  const std::optional<StoredEntry> receipt = store_->Receipt(one.receiptCode);
  ASSERT_TRUE(receipt);
  EXPECT_EQ(receipt->sha256, Sha256Hex(first));
  EXPECT_EQ(receipt->claimedScore, 345);
  EXPECT_EQ(receipt->qsos, 12);
  EXPECT_EQ(receipt->fileName, "UA3XYZ.adi");

  const std::vector<StoredEntry> versions = store_->Versions("UA3XYZ");
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[0].receiptCode, one.receiptCode);
  EXPECT_EQ(versions[1].receiptCode, two.receiptCode);
  // One entry per call, in order of call and not of arrival: RA1AA comes first although it was
  // stored last.
  const std::vector<StoredEntry> latest = store_->Latest();
  ASSERT_EQ(latest.size(), 2u);
  EXPECT_EQ(latest[0].call, "RA1AA");
  EXPECT_EQ(latest[1].receiptCode, two.receiptCode);
}

// A form counts as a retry only while it is the latest of its call. form-1 sent twice in a row
// gives one version, but form-1 after form-2 gives version 3.
TEST_P(EntryStoreTest, TheSameFormAgainGivesTheSameReceiptButAnOlderFormIsANewVersion) {
  const StoredEntry one = store_->Store(EntryOf("UA3XYZ", "log 1", "form-1"), "2026-12-13 10:00:00");
  const StoredEntry retry = store_->Store(EntryOf("UA3XYZ", "log 1", "form-1"), "2026-12-13 10:00:09");
  EXPECT_EQ(retry.receiptCode, one.receiptCode);
  // The retry came nine seconds later, yet the receipt keeps the time of the first arrival.
  EXPECT_EQ(retry.receivedUtc, "2026-12-13 10:00:00");
  EXPECT_EQ(store_->Versions("UA3XYZ").size(), 1u);

  store_->Store(EntryOf("UA3XYZ", "log 2", "form-2"), "2026-12-13 10:01:00");
  // Going back to the first log is a choice, not a retry: it becomes version 3.
  const StoredEntry back = store_->Store(EntryOf("UA3XYZ", "log 1", "form-1"), "2026-12-13 10:02:00");
  EXPECT_EQ(back.version, 3);
  EXPECT_EQ(store_->Latest().at(0).receiptCode, back.receiptCode);
}

// The step hook throws at a named point inside Store, and the exception has to undo what the
// earlier steps wrote. Each round starts from version one alone, so something left by one round
// would also fail the next.
TEST_P(EntryStoreTest, AFailureAtAnyStepLeavesNothingOfTheNewVersion) {
  const StoredEntry one = store_->Store(EntryOf("UA3XYZ", "version one", "form-1"), "2026-12-13 10:00:00");
  for (const char* failing : {"bytes", "row", "latest"}) {
    SCOPED_TRACE(failing);
    store_->SetStepHook([failing](std::string_view step) {
      if (step == failing) throw std::runtime_error("power cut");
    });
    // The new form key matters: with form-1 this would be a retry and not a new version.
    EXPECT_THROW(store_->Store(EntryOf("UA3XYZ", "version two", "form-2"), "2026-12-13 10:05:00"), std::runtime_error);
    // The hook stays set until it is cleared, and would otherwise break the next successful Store
    // as well.
    store_->SetStepHook(nullptr);
    const std::vector<StoredEntry> versions = store_->Versions("UA3XYZ");
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(store_->Latest().at(0).receiptCode, one.receiptCode);
    EXPECT_EQ(store_->OriginalBytes(one.receiptCode), "version one");
    // The table is counted directly, since bytes left without their entry row would not show in
    // Versions() or Latest().
    EXPECT_EQ(database_->Execute("SELECT COUNT(*) FROM entry_files"), "1");
  }
  // And the store still works after them.
  EXPECT_EQ(store_->Store(EntryOf("UA3XYZ", "version two", "form-2"), "2026-12-13 10:06:00").version, 2);
}

// Even uploads go to one shared call, where the threads compete for version numbers; odd ones go
// to a call of the thread's own, so different calls are stored at the same time too.
TEST_P(EntryStoreTest, UploadsOfOneCallFromManyThreadsGetOneVersionEach) {
  constexpr int kThreads = 8, kEach = 12;
  std::vector<std::thread> threads;
  // The outer vector gets its full size before the threads start and each thread appends to its
  // own element, so no lock is needed; the results are read only after the joins.
  std::vector<std::vector<StoredEntry>> receipts(kThreads);
  for (int thread = 0; thread < kThreads; ++thread) {
    // The thread number is captured by value because the loop goes on changing it while the
    // threads run.
    threads.emplace_back([&, thread] {
      for (int upload = 0; upload < kEach; ++upload) {
        const std::string call = upload % 2 == 0 ? "UA3XYZ" : "RA" + std::to_string(thread) + "AA";
        // The text is unique, as in "log 3/4", and serves as the form key too, so no upload is
        // taken for a retry.
        const std::string log = "log " + std::to_string(thread) + "/" + std::to_string(upload);
        receipts[static_cast<std::size_t>(thread)].push_back(store_->Store(EntryOf(call, log, log), "2026-12-13 10:00:00"));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  const std::vector<StoredEntry> versions = store_->Versions("UA3XYZ");
  // Half of each thread's 12 uploads go to the shared call: 8 * 12 / 2 = 48 versions.
  ASSERT_EQ(versions.size(), static_cast<std::size_t>(kThreads * kEach / 2));
  std::set<std::string> codes;
  for (std::size_t at = 0; at < versions.size(); ++at) {
    // Versions come back in ascending order and run from 1 to 48, with no gap and no number given
    // twice.
    EXPECT_EQ(versions[at].version, static_cast<int>(at + 1));
    codes.insert(versions[at].receiptCode);
  }
  EXPECT_EQ(codes.size(), versions.size());
  // What Store returned to each thread must match what the database holds, so no thread was handed
  // another upload's version.
  for (const auto& own : receipts) {
    for (const StoredEntry& receipt : own) {
      const std::optional<StoredEntry> stored = store_->Receipt(receipt.receiptCode);
      ASSERT_TRUE(stored);
      EXPECT_EQ(stored->sha256, receipt.sha256);
      EXPECT_EQ(stored->version, receipt.version);
    }
  }
  const std::vector<StoredEntry> latest = store_->Latest();
  // Eight calls of the threads' own and the shared one make 9.
  EXPECT_EQ(latest.size(), static_cast<std::size_t>(kThreads + 1));
  // The latest version equals the number of versions: 48 for the shared call, 6 for each of the
  // others.
  for (const StoredEntry& entry : latest) EXPECT_EQ(entry.version, static_cast<int>(store_->Versions(entry.call).size()));
}

// The quote in the call would end an SQL literal if the text were pasted into a statement; here it
// has to come back unchanged.
TEST_P(EntryStoreTest, TextsAreValuesNeverSql) {
  const std::string hostile = "UA3XYZ'); DROP TABLE entries; --";
  NewEntry entry = EntryOf(hostile, "x", "form");
  entry.facts.fileName = "a'b\".adi";
  const StoredEntry stored = store_->Store(entry, "2026-12-13 10:00:00");
  EXPECT_EQ(store_->Receipt(stored.receiptCode)->call, hostile);
  EXPECT_EQ(store_->Receipt(stored.receiptCode)->fileName, "a'b\".adi");
  EXPECT_EQ(store_->Versions(hostile).size(), 1u);
  // Pasted into a WHERE clause this would match every row; as a value it is just an unknown
  // receipt code.
  EXPECT_EQ(store_->Receipt("' OR '1'='1"), std::nullopt);
}

TEST_P(EntryStoreTest, ReopeningKeepsTheEntriesAndANewerSchemaIsRefused) {
  const StoredEntry one = store_->Store(EntryOf("UA3XYZ", "log", "form"), "2026-12-13 10:00:00");
  // The first store is closed before the second opens, so the entry is read from the database and
  // not from anything the old object held.
  store_.reset();
  store_ = EntryStore::Open(database_->address(), 2);
  EXPECT_EQ(store_->SchemaVersion(), EntryStore::kSchemaVersion);
  EXPECT_EQ(store_->OriginalBytes(one.receiptCode), "log");
  // The table holds one row for each schema version reached, and opening the database again adds
  // none.
  EXPECT_EQ(database_->Execute("SELECT COUNT(*) FROM schema_version"), std::to_string(EntryStore::kSchemaVersion));

  // The row is added beside the existing ones, so the refusal rests on finding 99 among them.
  database_->Execute("INSERT INTO schema_version (version) VALUES (99)");
  try {
    EntryStore::Open(database_->address(), 1);
    FAIL() << "a database of schema 99 was opened";
  } catch (const DatabaseError& error) {
    EXPECT_NE(std::string(error.what()).find("version 99"), std::string::npos) << error.what();
  }
}

// A database the first release made, with an entry, is migrated at start
// and its entry reads as before.
TEST_P(EntryStoreTest, ADatabaseOfTheFirstSchemaIsMigratedWithItsEntries) {
  // The fixture's database already has the current schema, so the test builds the old one in a
  // second database.
  store_.reset();
  TestDatabase first(GetParam());
  // The tables are made by hand in their first form, without a warnings column, and the version
  // row says 1, which is where the migration starts. The stored "aGVsbG8=" is base64 and reads
  // back as "hello".
  for (const char* statement : {
           "CREATE TABLE entries (receipt_code TEXT PRIMARY KEY, call TEXT NOT NULL, version INTEGER NOT NULL,"
           " category TEXT NOT NULL, qsos INTEGER NOT NULL, claimed_score INTEGER NOT NULL, sha256 TEXT NOT NULL,"
           " received_utc TEXT NOT NULL, file_name TEXT NOT NULL, log_format TEXT NOT NULL, form_key TEXT NOT NULL,"
           " UNIQUE (call, version))",
           "CREATE TABLE entry_files (receipt_code TEXT PRIMARY KEY REFERENCES entries (receipt_code) DEFERRABLE"
           " INITIALLY DEFERRED, original_base64 TEXT NOT NULL, cabrillo_base64 TEXT NOT NULL)",
           "CREATE TABLE calls (call TEXT PRIMARY KEY, latest_version INTEGER NOT NULL)",
           "CREATE TABLE schema_version (version INTEGER NOT NULL)",
           "INSERT INTO schema_version (version) VALUES (1)",
           "INSERT INTO entries VALUES ('ABCD-EFGH-JKLM-NPQR', 'UA3XYZ', 1, 'A-CW', 12, 345, "
           "'5d41402abc4b2a76b9719d911017c592', '2026-03-09 10:00:00', 'UA3XYZ.adi', 'ADIF', 'key')",
           "INSERT INTO entry_files VALUES ('ABCD-EFGH-JKLM-NPQR', 'aGVsbG8=', 'aGVsbG8=')",
           "INSERT INTO calls VALUES ('UA3XYZ', 1)",
       }) {
    first.Execute(statement);
  }
  auto migrated = EntryStore::Open(first.address(), 2);
  EXPECT_EQ(migrated->SchemaVersion(), EntryStore::kSchemaVersion);
  const std::optional<StoredEntry> kept = migrated->Receipt("ABCD-EFGH-JKLM-NPQR");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->claimedScore, 345);
  // The old row had no count of warnings, so the migrated entry reports 0.
  EXPECT_EQ(kept->warnings, 0);
  EXPECT_EQ(migrated->OriginalBytes("ABCD-EFGH-JKLM-NPQR"), "hello");
  // Storing after the migration shows that numbering goes on from the old entry, giving version 2,
  // and that the new warnings value is kept.
  NewEntry next = EntryOf("UA3XYZ", "hello again", "form-2");
  next.facts.warnings = 3;
  const StoredEntry two = migrated->Store(next, "2026-03-10 10:00:00");
  EXPECT_EQ(two.version, 2);
  EXPECT_EQ(migrated->Latest().at(0).warnings, 3);
}

// This needs no running server, so it stands outside the engine fixture: the form of the address
// picks the engine, and both addresses point into a folder that doesn't exist.
TEST(EntryStoreOpenTest, AnUnreachableDatabaseIsAClearErrorWithoutThePassword) {
  try {
    EntryStore::Open("postgresql://robot:secret-word@/nowhere?host=/nonexistent-folder", 1);
    FAIL() << "opened";
  } catch (const DatabaseError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("PostgreSQL"), std::string::npos) << message;
    EXPECT_EQ(message.find("secret-word"), std::string::npos) << message;
  }
  // SQLite can create a missing file but not a missing folder, so opening fails here too.
  EXPECT_THROW(EntryStore::Open("/nonexistent-folder/robot.sqlite", 1), DatabaseError);
}

// Each TEST_P above runs once per engine, with the engine's name in the test name.
INSTANTIATE_TEST_SUITE_P(BothEngines, EntryStoreTest,
                         ::testing::Values(DatabaseEngine::kSqlite, DatabaseEngine::kPostgres),
                         testing::EngineParameterName);

}  // namespace
}  // namespace velmora

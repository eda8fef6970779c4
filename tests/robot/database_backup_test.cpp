// The SQLite database's backup and restore: a backup taken while entries
// are being stored is one consistent moment with every byte, a restore
// brings all of it back, and neither ever overwrites entries or leaves a
// half-made file where a good one was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "codec/sha256.h"
#include "store/database_backup.h"
#include "store/entry_store.h"
#include "tests/robot/test_database.h"
#include "tests/support/scratch_folder.h"

namespace velmora {
namespace {

using testing::ScratchFolder;
using testing::TestDatabase;

// The recorded SHA-256 is taken from the same bytes that go into `original`, so an entry made here
// agrees with its own receipt until a test alters the stored file. The form key hashes the call
// together with the bytes, so one call sent with different bytes gets a different key. `qsos` is
// simply the byte count: "first" gives 5.
NewEntry EntryOf(const std::string& call, const std::string& bytes) {
  NewEntry entry;
  entry.facts.call = call;
  entry.facts.category = "A-CW";
  entry.facts.qsos = static_cast<std::int32_t>(bytes.size());
  entry.facts.sha256 = Sha256Hex(bytes);
  entry.facts.logFormat = "ADIF";
  entry.original = bytes;
  entry.cabrillo = "START-OF-LOG: 2.0\r\nCALLSIGN: " + call + "\r\nEND-OF-LOG:\r\n";
  entry.formKey = Sha256Hex(call + bytes);
  return entry;
}

// Every byte value, so that nothing is lost on the way to base64 and back.
std::string BytesNumbered(int number) {
  // The decimal number goes after the 256 byte values, so number 7 gives 257 bytes and number 42
  // gives 258. Two numbers never give the same content, which lets a test notice one entry's file
  // returned in place of another's.
  std::string bytes;
  for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  return bytes + std::to_string(number);
}

// Binary mode keeps the bytes unchanged for an exact comparison. A file that cannot be opened
// reads as an empty string, so compare only files that are known to exist.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Thirty entries are stored first, then a second thread goes on storing while the main thread
// makes the backup. The restored copy is checked against `stored`, the record of what each receipt
// code was given for.
TEST(DatabaseBackupTest, ABackupTakenWhileStoringRestoresEveryEntryWhole) {
  ScratchFolder scratch;
  const std::string live = (scratch.path() / "robot.sqlite").string();
  std::map<std::string, std::string> stored;  // receipt code: original bytes
  std::mutex storedLock;
  auto store = EntryStore::Open(live, 4);
  for (int number = 0; number < 30; ++number) {
    // The remainder by 7 spreads the uploads over the calls R0AA to R6AA. Thirty uploads give R0AA
    // and R1AA five versions each and the other calls four, so the backup has version chains to
    // keep whole and not just single rows.
    const StoredEntry receipt = store->Store(EntryOf("R" + std::to_string(number % 7) + "AA", BytesNumbered(number)),
                                             "2026-12-13 10:00:00");
    stored[receipt.receiptCode] = BytesNumbered(number);
  }
  const std::size_t before = stored.size();

  // Uploads go on while the backup is taken.
  std::atomic<bool> storing{true};
  std::thread uploads([&] {
    // `storing` ends the loop early once the backup is made; without it the thread would still
    // stop at number 89.
    for (int number = 30; number < 90 && storing; ++number) {
      const StoredEntry receipt = store->Store(EntryOf("R" + std::to_string(number % 7) + "AA", BytesNumbered(number)),
                                               "2026-12-13 11:00:00");
      std::lock_guard<std::mutex> lock(storedLock);
      stored[receipt.receiptCode] = BytesNumbered(number);
    }
  });
  const std::string backup = (scratch.path() / "backup.sqlite").string();
  BackupSummary made;
  // An exception must not leave the test at this point: destroying `uploads` while it is still
  // joinable would end the whole test program. The macro catches it, so the join below is reached.
  EXPECT_NO_THROW(made = BackupDatabase(live, backup));
  storing = false;
  // After the join no other thread touches `stored`, which is why the checks below read it without
  // the lock.
  uploads.join();
  EXPECT_EQ(made.calls, 7);
  // How many concurrent uploads fall inside the backup depends on timing, so only the lower bound
  // is fixed: the entries stored before the thread began. The number of calls is exact, because
  // all seven were there by then.
  EXPECT_GE(made.versions, static_cast<int>(before));
  EXPECT_FALSE(std::filesystem::exists(backup + "-wal")) << "a backup is one file";
  EXPECT_FALSE(std::filesystem::exists(backup + ".partial"));

  std::filesystem::create_directory(scratch.path() / "new");
  const std::string restoredPath = (scratch.path() / "new" / "robot.sqlite").string();
  const BackupSummary restored = RestoreDatabase(backup, restoredPath);
  EXPECT_EQ(restored.versions, made.versions);
  EXPECT_EQ(restored.calls, made.calls);

  // One moment of the database: each call's versions run 1..latest, the
  // latest is its entry, and every version's bytes are those stored.
  auto again = EntryStore::Open(restoredPath, 1);
  // The versions are counted again through the restored store, so the summary's number is compared
  // with what can really be read and not with itself.
  int versions = 0;
  for (const StoredEntry& latest : again->Latest()) {
    const std::vector<StoredEntry> all = again->Versions(latest.call);
    ASSERT_EQ(static_cast<int>(all.size()), latest.version) << latest.call;
    for (const StoredEntry& version : all) {
      ++versions;
      // The code is looked up before `stored[...]` is used, since indexing a map with an unknown
      // key would quietly add an empty string and blur the failure.
      ASSERT_TRUE(stored.contains(version.receiptCode)) << version.receiptCode;
      EXPECT_EQ(again->OriginalBytes(version.receiptCode), stored[version.receiptCode]);
    }
  }
  EXPECT_EQ(versions, made.versions);
  // The restored database takes new entries like the old one.
  const std::size_t versionsBefore = again->Versions("R0AA").size();
  const StoredEntry next = again->Store(EntryOf("R0AA", "after the restore"), "2026-12-14 09:00:00");
  EXPECT_EQ(next.version, static_cast<int>(versionsBefore) + 1);
}

// The store stays open through both backups, so the second one has to pick up an entry written by
// a connection that is still alive. The version count, 1 and then 2, tells which state the file
// holds.
TEST(DatabaseBackupTest, ANewBackupReplacesAnOlderOneOnlyWhenWhole) {
  ScratchFolder scratch;
  const std::string live = (scratch.path() / "robot.sqlite").string();
  const std::string backup = (scratch.path() / "backup.sqlite").string();
  auto store = EntryStore::Open(live, 1);
  store->Store(EntryOf("UA3XYZ", "first"), "2026-12-13 10:00:00");
  EXPECT_EQ(BackupDatabase(live, backup).versions, 1);
  store->Store(EntryOf("UA3XYZ", "second"), "2026-12-13 10:05:00");
  EXPECT_EQ(BackupDatabase(live, backup).versions, 2);

  // A backup that cannot be written leaves the older one as it was.
  const std::string older = ReadFile(backup);
  std::filesystem::create_directory(scratch.path() / "locked");
  // The owner may list and enter the folder but not create files in it, so the refusal comes from
  // the file system and not from the database.
  std::filesystem::permissions(scratch.path() / "locked", std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_exec);
  const bool canRefuse = ::access((scratch.path() / "locked").c_str(), W_OK) != 0;  // root writes anywhere
  if (canRefuse) {
    EXPECT_THROW(BackupDatabase(live, (scratch.path() / "locked" / "backup.sqlite").string()), DatabaseError);
  }
  EXPECT_EQ(ReadFile(backup), older);
  std::filesystem::permissions(scratch.path() / "locked", std::filesystem::perms::owner_all);
}

// What is refused, says why, and changes nothing.
TEST(DatabaseBackupTest, RefusalsNameTheFileAndLeaveEverythingAsItWas) {
  ScratchFolder scratch;
  const std::string live = (scratch.path() / "robot.sqlite").string();
  auto store = EntryStore::Open(live, 1);
  const StoredEntry receipt = store->Store(EntryOf("UA3XYZ", "the log"), "2026-12-13 10:00:00");
  // The store is let go before the database's bytes are taken as the baseline, so no open store of
  // this test can write between the two readings.
  store.reset();
  const std::string backup = (scratch.path() / "backup.sqlite").string();
  BackupDatabase(live, backup);

  scratch.Write("not-a-database.sqlite", "START-OF-LOG: 3.0\r\n");
  // A robot database whose stored file no longer matches its receipt.
  const std::string tampered = (scratch.path() / "tampered.sqlite").string();
  std::filesystem::copy_file(backup, tampered);
  {
    auto damaged = EntryStore::Open(tampered, 1);
    damaged.reset();
    // Only the stored file is changed; the SHA-256 recorded with the entry stays. The comparison
    // of the two is therefore what has to refuse this backup.
    TestDatabase::ExecuteOnSqlite(tampered, "UPDATE entry_files SET original_base64 = 'b3RoZXI='");
  }
  TestDatabase::ExecuteOnSqlite((scratch.path() / "other.sqlite").string(), "CREATE TABLE notes (text TEXT)");
  // One whose entry lost its file, and one from a newer program.
  const std::string fileless = (scratch.path() / "fileless.sqlite").string();
  std::filesystem::copy_file(backup, fileless);
  // The entry's own row stays and only its file row goes, which a check of hashes over the
  // existing files would not notice.
  TestDatabase::ExecuteOnSqlite(fileless, "DELETE FROM entry_files");
  const std::string newer = (scratch.path() / "newer.sqlite").string();
  std::filesystem::copy_file(backup, newer);
  TestDatabase::ExecuteOnSqlite(newer, "INSERT INTO schema_version (version) VALUES (99)");
  // Targets even root cannot write: a folder that is not there, a folder in the way.
  std::filesystem::create_directories(scratch.path() / "in the way" / "robot.sqlite");
  // A file inside the folder keeps it from being empty, so it cannot simply be replaced by a
  // finished backup, and its text shows afterwards whether anything was removed.
  scratch.Write("in the way/robot.sqlite/keep.txt", "kept");

  // `restore` chooses between the two functions, and `says` is a part the error's message has to
  // contain.
  struct Case {
    const char* name;
    std::string from;
    std::string to;
    bool restore;
    const char* says;
  };
  // The folder exists but the database in it does not. Six of the restores share this target,
  // which works because each of them must leave it absent.
  const std::string fresh = (scratch.path() / "fresh" / "robot.sqlite").string();
  std::filesystem::create_directory(scratch.path() / "fresh");
  const Case cases[] = {
      {"a restore over a robot database", backup, live, true, "is already there"},
      {"a restore of a missing backup", (scratch.path() / "none.sqlite").string(), fresh, true, "no backup here"},
      {"a restore of a file that is no database", (scratch.path() / "not-a-database.sqlite").string(), fresh, true,
       "not-a-database.sqlite"},
      {"a restore of another program's database", (scratch.path() / "other.sqlite").string(), fresh, true,
       "not a robot database"},
      {"a restore of a tampered backup", tampered, fresh, true, "does not match its receipt's SHA-256"},
      {"a backup of a missing database", (scratch.path() / "none.sqlite").string(),
       (scratch.path() / "b.sqlite").string(), false, "no robot database here"},
      {"a restore of a backup whose entry lost its file", fileless, fresh, true, "has no stored file"},
      {"a restore of a newer program's backup", newer, fresh, true, "version 99, newer than this program's"},
      {"a backup into a folder that is not there", live, (scratch.path() / "missing" / "b.sqlite").string(), false,
       "missing/b.sqlite"},
      {"a backup onto a folder", live, (scratch.path() / "in the way" / "robot.sqlite").string(), false,
       "in the way/robot.sqlite"},
  };
  const std::string liveBytes = ReadFile(live);
  for (const Case& one : cases) {
    SCOPED_TRACE(one.name);
    // Only DatabaseError counts as a refusal. An exception of another type leaves the loop and
    // fails the test, and a call that returns normally reaches ADD_FAILURE.
    try {
      if (one.restore) {
        RestoreDatabase(one.from, one.to);
      } else {
        BackupDatabase(one.from, one.to);
      }
      ADD_FAILURE() << "not refused";
    } catch (const DatabaseError& error) {
      EXPECT_NE(std::string(error.what()).find(one.says), std::string::npos) << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(fresh)) << "a refused restore made a database";
    EXPECT_FALSE(std::filesystem::exists(one.to + ".partial"));
  }
  EXPECT_EQ(ReadFile(live), liveBytes);
  EXPECT_EQ(ReadFile((scratch.path() / "in the way" / "robot.sqlite" / "keep.txt").string()), "kept");
  // Equal bytes show that the file was not touched; opening it again shows that it still works as
  // a store and gives back the entry by its receipt.
  auto kept = EntryStore::Open(live, 1);
  EXPECT_EQ(kept->OriginalBytes(receipt.receiptCode), "the log");
}

}  // namespace
}  // namespace velmora

/*
 * Copies a SQLite database with SQLite's online backup interface, for both backup and restore. The
 * two entry points check their paths and open the source, then share WriteCopy, which fills a
 * ".partial" file, has Verified check it, and renames it to the target. Errors found on the way
 * are thrown as DatabaseError through Fail, while the owning pointers release the SQLite handles.
 */
#include "store/database_backup.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "codec/base64.h"
#include "codec/sha256.h"
#include "platform/folder_sync.h"

namespace velmora {
namespace {

// sqlite3_close_v2 accepts a connection with unfinished statements and frees it once the last of
// them is finalized.
struct CloseDatabase {
  void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

struct FinishBackup {
  void operator()(sqlite3_backup* backup) const { sqlite3_backup_finish(backup); }
};

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// `path` is the name the user should see: WriteCopy passes the target's name even while it works
// on the partial file.
[[noreturn]] void Fail(const std::string& path, const std::string& why) { throw DatabaseError(path + ": " + why); }

Database OpenFile(const std::string& path, int flags) {
  sqlite3* raw = nullptr;
  const int result = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  // Owned before the result is tested, because SQLite mostly returns a handle even when opening
  // fails; it holds the message and must be closed. Without a handle only the result code can be
  // explained.
  Database database(raw);
  if (result != SQLITE_OK) {
    Fail(path, database ? sqlite3_errmsg(database.get()) : sqlite3_errstr(result));
  }
  // The robot may be writing: wait for it rather than fail at once.
  sqlite3_busy_timeout(database.get(), 30'000);
  return database;
}

void Execute(sqlite3* database, const std::string& path, const char* sql) {
  if (sqlite3_exec(database, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(path, sqlite3_errmsg(database));
}

Statement Prepare(sqlite3* database, const std::string& path, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(database, sql, -1, &raw, nullptr) != SQLITE_OK) {
    // The queries here are fixed text, so a failure usually means a table or column they name is
    // absent.
    Fail(path, std::string("not a robot database (") + sqlite3_errmsg(database) + ")");
  }
  return Statement(raw);
}

// An aggregate query gives one row even for an empty table; MAX is then NULL, which is read as 0.
int CountOf(sqlite3* database, const std::string& path, const char* sql) {
  Statement statement = Prepare(database, path, sql);
  if (sqlite3_step(statement.get()) != SQLITE_ROW) Fail(path, sqlite3_errmsg(database));
  return sqlite3_column_int(statement.get(), 0);
}

// The database's own check, then every version's bytes against its receipt.
BackupSummary Verified(sqlite3* database, const std::string& path) {
  {
    // A sound database gives the single row "ok"; otherwise the first row tells the first problem,
    // and that is the one reported.
    Statement check = Prepare(database, path, "PRAGMA integrity_check");
    if (sqlite3_step(check.get()) != SQLITE_ROW) Fail(path, sqlite3_errmsg(database));
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (verdict == nullptr || std::string(verdict) != "ok") {
      Fail(path, std::string("the database is damaged: ") + (verdict ? verdict : "no verdict"));
    }
  }
  BackupSummary summary;
  summary.schemaVersion = CountOf(database, path, "SELECT MAX(version) FROM schema_version");
  // Only a newer schema is refused; an older one passes and is copied as it is.
  if (summary.schemaVersion > EntryStore::kSchemaVersion) {
    Fail(path, "its schema is version " + std::to_string(summary.schemaVersion) + ", newer than this program's " +
                   std::to_string(EntryStore::kSchemaVersion));
  }
  summary.calls = CountOf(database, path, "SELECT COUNT(*) FROM calls");
  summary.versions = CountOf(database, path, "SELECT COUNT(*) FROM entries");
  // The LEFT JOIN keeps an entry that has no file row; its text comes back null and is reported
  // below, where an inner join would hide it.
  Statement files = Prepare(database, path,
                            "SELECT e.receipt_code, e.sha256, f.original_base64"
                            " FROM entries e LEFT JOIN entry_files f ON f.receipt_code = e.receipt_code");
  int result = SQLITE_ROW;
  while ((result = sqlite3_step(files.get())) == SQLITE_ROW) {
    const auto* code = reinterpret_cast<const char*>(sqlite3_column_text(files.get(), 0));
    const auto* sha256 = reinterpret_cast<const char*>(sqlite3_column_text(files.get(), 1));
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(files.get(), 2));
    const std::string receipt = code ? code : "?";
    if (text == nullptr) Fail(path, "the entry " + receipt + " has no stored file");
    const std::optional<std::string> bytes = FromBase64(text);
    // The hash is taken over the decoded bytes, not the Base64 text.
    if (!bytes || sha256 == nullptr || Sha256Hex(*bytes) != sha256) {
      Fail(path, "the stored file of " + receipt + " does not match its receipt's SHA-256");
    }
  }
  // The loop also ends on an error, so only SQLITE_DONE proves that all rows were checked.
  if (result != SQLITE_DONE) Fail(path, sqlite3_errmsg(database));
  return summary;
}

// Copies the whole of `from` into `to` at one moment of `from`.
void CopyDatabase(sqlite3* from, sqlite3* to, const std::string& path) {
  std::unique_ptr<sqlite3_backup, FinishBackup> backup(sqlite3_backup_init(to, "main", from, "main"));
  if (!backup) Fail(path, sqlite3_errmsg(to));
  for (;;) {
    // -1 asks for all remaining pages in a single step, so no other writer's change falls between
    // two parts of the copy.
    const int result = sqlite3_backup_step(backup.get(), -1);
    if (result == SQLITE_DONE) break;
    // Both results are passing conditions that SQLite allows to be retried; other errors end the
    // copy.
    if (result == SQLITE_BUSY || result == SQLITE_LOCKED) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    Fail(path, sqlite3_errstr(result));
  }
  // Finished by hand because the deleter would discard the result; release() keeps it from
  // finishing the backup a second time.
  const int finished = sqlite3_backup_finish(backup.release());
  if (finished != SQLITE_OK) Fail(path, sqlite3_errstr(finished));
}

void RemoveQuietly(const std::string& path) {
  std::error_code ignored;
  // The empty suffix is the database file itself, the others the files SQLite may keep beside it.
  // A missing one is no error.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ignored);
}

// Makes `target` by filling a new file beside it and renaming that into
// place; `journalMode` is the mode the finished file is left in.
BackupSummary WriteCopy(sqlite3* source, const std::string& target, const char* journalMode) {
  const std::string partial = target + ".partial";
  // A partial file left by an interrupted run must not become the start of this copy.
  RemoveQuietly(partial);
  BackupSummary summary;
  try {
    // The connection closes at the end of this block, before the handler removes the file or the
    // rename moves it.
    Database copy = OpenFile(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // The copy reaches the disk before it takes the target's name.
    Execute(copy.get(), target, "PRAGMA synchronous = FULL");
    CopyDatabase(source, copy.get(), target);
    // Set after the copy, since the copied pages bring the source's journal mode with them.
    Execute(copy.get(), target, journalMode);
    summary = Verified(copy.get(), target);
  } catch (...) {
    RemoveQuietly(partial);
    throw;
  }
  std::error_code renamed;
  // An existing target is replaced only here, so a copy that fails earlier leaves it untouched.
  std::filesystem::rename(partial, target, renamed);
  if (renamed) {
    RemoveQuietly(partial);
    Fail(target, renamed.message());
  }
  // The new name survives a power cut too.
  SyncFolder(std::filesystem::path(target).parent_path());
  return summary;
}

}  // namespace

BackupSummary BackupDatabase(const std::string& database, const std::string& file) {
  if (!std::filesystem::is_regular_file(database)) Fail(database, "there is no robot database here");
  // Without SQLITE_OPEN_CREATE, a file that vanished after the check above gives an error, not an
  // empty database.
  Database source = OpenFile(database, SQLITE_OPEN_READWRITE);
  // A backup is one file: no write-ahead log beside it.
  return WriteCopy(source.get(), file, "PRAGMA journal_mode = DELETE");
}

BackupSummary RestoreDatabase(const std::string& file, const std::string& database) {
  // The log is checked as well as the database: SQLite could take a leftover "-wal" file as
  // belonging to the restored one.
  for (const char* suffix : {"", "-wal"}) {
    if (std::filesystem::exists(database + suffix)) {
      Fail(database + suffix, "is already there: restore into a folder without a robot database");
    }
  }
  if (!std::filesystem::is_regular_file(file)) Fail(file, "there is no backup here");
  Database backup = OpenFile(file, SQLITE_OPEN_READONLY);
  // Checks the backup before anything is written; WriteCopy then checks the copy again, which
  // covers the copying itself.
  Verified(backup.get(), file);
  return WriteCopy(backup.get(), database, "PRAGMA journal_mode = WAL");
}

}  // namespace velmora

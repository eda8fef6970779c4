// What the robot's stores share under SOCI: opening a connection on either
// engine, the schema and its migrations, a transaction that rolls back
// unless committed, and SOCI's errors turned into DatabaseError. Only the
// robot's own .cpp files include it.
#pragma once

#include <soci/soci.h>

#include <string>

#include "store/entry_store.h"
#include "store/ruling_store.h"

namespace velmora {

// Opens `sql` on `address`; `first` is the first connection of a pool,
// which sets what holds for the whole database file.
void ConnectSession(soci::session& sql, DatabaseEngine engine, const std::string& address, bool first);

// Creates the schema, or migrates it to this program's version, in one
// transaction; several processes starting at once take turns. Throws
// DatabaseError when the database's schema is newer than this program's.
void MigrateSchema(soci::session& sql, DatabaseEngine engine);

// Appends one change of `call` to the committee's trail, in the caller's
// transaction, which holds the call's row so that two changes take turns.
AuditRecord AppendAudit(soci::session& sql, const std::string& call, const std::string& member,
                        const std::string& change, const std::string& reason, const std::string& nowUtc);

// Opens `connections` sessions of `pool` on `address` and migrates the
// schema; a failure names the engine (a PostgreSQL address may hold a
// password) or the SQLite file.
void OpenPool(soci::connection_pool& pool, std::size_t connections, DatabaseEngine engine, const std::string& address);

// A transaction that rolls back unless committed. SQLite's starts as a
// writer at once (BEGIN IMMEDIATE): a reader turning writer midway could
// deadlock with another process doing the same.
class Transaction {
 public:
  Transaction(soci::session& sql, DatabaseEngine engine, bool writes);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();
  void Commit();

 private:
  soci::session& sql_;
  bool open_ = true;
};

// `work()`, with a SOCI error thrown as DatabaseError.
template <typename Work>
auto Guarded(Work work) -> decltype(work()) {
  try {
    return work();
  } catch (const soci::soci_error& error) {
    throw DatabaseError(std::string("the database failed: ") + error.get_error_message());
  }
}

}  // namespace velmora

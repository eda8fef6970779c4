/*
 * Keeps the committee's current ruling for each call as one row and appends every change to an
 * audit trail. Change does the main work: it locks the call, reads the ruling in force, alters the
 * one part asked for, writes the whole row back and adds the audit line, all in one transaction.
 * The entries table is read but not written, so what was uploaded stays as it was. Readers get the
 * current state from Rulings and RulingOf, and the history from Trail.
 */
#include "store/ruling_store.h"

#include "store/soci_database.h"

namespace velmora {
namespace {

class SociRulingStore final : public RulingStore {
 public:
  SociRulingStore(DatabaseEngine engine, std::size_t connections) : engine_(engine), pool_(connections) {}

  void Connect(const std::string& address, std::size_t connections) { OpenPool(pool_, connections, engine_, address); }

  // A call stays in this map once ruled on, even if later changes brought its ruling back to the
  // defaults.
  std::map<std::string, Ruling> Rulings() override {
    return Guarded([&] {
      soci::session sql(pool_);
      soci::rowset<soci::row> rows = sql.prepare << "SELECT call, category, check_log, withdrawn FROM entry_rulings";
      std::map<std::string, Ruling> rulings;
      for (const soci::row& row : rows) {
        rulings[row.get<std::string>(0)] = {row.get<std::string>(1), row.get<int>(2) != 0, row.get<int>(3) != 0};
      }
      return rulings;
    });
  }

  // A call without a ruling gives the default Ruling, and so does an unknown call; the two cannot
  // be told apart here.
  Ruling RulingOf(const std::string& call) override {
    return Guarded([&] {
      soci::session sql(pool_);
      return Read(sql, call);
    });
  }

  std::optional<AuditRecord> Change(const std::string& call, const RulingChange& change, const std::string& member,
                                    const std::string& reason, const std::string& nowUtc) override {
    return Guarded([&]() -> std::optional<AuditRecord> {
      soci::session sql(pool_);
      Transaction transaction(sql, engine_, true);
      // The call's row puts two changes of one call in turn, as it does uploads.
      int latest = 0;
      // On PostgreSQL the row stays locked until the transaction ends, so a second change of the
      // call waits here and then reads the first one's result.
      sql << (engine_ == DatabaseEngine::kPostgres ? "SELECT latest_version FROM calls WHERE call = :call FOR UPDATE"
                                                   : "SELECT latest_version FROM calls WHERE call = :call"),
          soci::into(latest), soci::use(call);
      // Without a row, or with version 0, there is no entry to rule on; nothing is written.
      if (!sql.got_data() || latest == 0) return std::nullopt;
      std::string entered;
      sql << "SELECT category FROM entries WHERE call = :call AND version = :version", soci::into(entered),
          soci::use(call), soci::use(latest);
      // Read after the lock. The write below replaces all three columns, so a ruling read earlier
      // could undo a change made in between.
      Ruling ruling = Read(sql, call);
      AuditRecord record;
      switch (change.kind) {
        case RulingKind::kCategory:
          // The old category is the one in force: the ruling's if it has one, else the entry's
          // own. With A-CW entered and no ruling, a change to SO-CW is recorded as "category A-CW
          // -> SO-CW".
          record.change = "category " + (ruling.category.empty() ? entered : ruling.category) + " -> " + change.category;
          // Going back to the entered category clears the ruling instead of storing a copy, so ""
          // keeps meaning the entry's own.
          ruling.category = change.category == entered ? "" : change.category;
          break;
        case RulingKind::kCheckLog:
          record.change = "marked a check log";
          ruling.checkLog = true;
          break;
        case RulingKind::kFullEntry:
          record.change = "made a full entry";
          ruling.checkLog = false;
          break;
        case RulingKind::kWithdraw:
          record.change = "withdrawn";
          ruling.withdrawn = true;
          break;
        case RulingKind::kReinstate:
          record.change = "reinstated";
          ruling.withdrawn = false;
          break;
      }
      // The flags are stored as 0 or 1, and soci::use needs named variables that live until the
      // statement has run.
      const int checkLog = ruling.checkLog ? 1 : 0, withdrawn = ruling.withdrawn ? 1 : 0;
      sql << "INSERT INTO entry_rulings (call, category, check_log, withdrawn) VALUES (:call, :category, :check, :gone)"
             " ON CONFLICT (call) DO UPDATE SET category = excluded.category, check_log = excluded.check_log,"
             " withdrawn = excluded.withdrawn",
          soci::use(call), soci::use(ruling.category), soci::use(checkLog), soci::use(withdrawn);
      // Runs on the same session, so the audit line and the ruling are committed together. The
      // caller gets the record AppendAudit returns; the local one served to build the text.
      const AuditRecord appended = AppendAudit(sql, call, member, record.change, reason, nowUtc);
      transaction.Commit();
      return appended;
    });
  }

  std::vector<AuditRecord> Trail(const std::string& call) override {
    return Guarded([&] {
      soci::session sql(pool_);
      soci::rowset<soci::row> rows =
          (sql.prepare << "SELECT position, at_utc, member, change, reason FROM audit WHERE call = :call"
                          " ORDER BY position",
           soci::use(call));
      std::vector<AuditRecord> trail;
      for (const soci::row& row : rows) {
        trail.push_back({row.get<int>(0), row.get<std::string>(1), row.get<std::string>(2), row.get<std::string>(3),
                         row.get<std::string>(4)});
      }
      return trail;
    });
  }

 private:
  // Uses the session passed in, so that within Change it reads under the lock already held.
  static Ruling Read(soci::session& sql, const std::string& call) {
    Ruling ruling;
    int checkLog = 0, withdrawn = 0;
    sql << "SELECT category, check_log, withdrawn FROM entry_rulings WHERE call = :call", soci::into(ruling.category),
        soci::into(checkLog), soci::into(withdrawn), soci::use(call);
    if (!sql.got_data()) return {};
    ruling.checkLog = checkLog != 0;
    ruling.withdrawn = withdrawn != 0;
    return ruling;
  }

  DatabaseEngine engine_;
  soci::connection_pool pool_;
};

}  // namespace

std::unique_ptr<RulingStore> RulingStore::Open(const std::string& address, std::size_t connections) {
  if (connections == 0) connections = 1;
  auto store = std::make_unique<SociRulingStore>(EngineOf(address), connections);
  store->Connect(address, connections);
  return store;
}

}  // namespace velmora

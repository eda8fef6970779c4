/*
 * Keeps the appeals in a SQL table reached through a pool of SOCI sessions. File, Withdraw and
 * Decide share one pattern: borrow a session, begin a transaction, read the row, test its state,
 * write and commit; a refused change returns before any write. Reads of appeals select kColumns
 * and go through AppealOf, which turns a row into an Appeal. Between calls the store holds only
 * the engine and the pool, so the state of an appeal lives in the database alone.
 */
#include "store/appeal_store.h"

#include "codec/token.h"
#include "store/soci_database.h"

namespace velmora {

const char* AppealStateName(AppealState state) {
  switch (state) {
    case AppealState::kOpen: return "open";
    case AppealState::kWithdrawn: return "withdrawn";
    case AppealState::kUpheld: return "upheld";
    case AppealState::kRejected: return "rejected";
  }
  // Reached only by a value outside the enumeration, since each enumerator returns above.
  return "open";
}

// The call and the reason are not part of the text; Decide hands them to AppendAudit separately.
std::string AppealTrailChange(const Appeal& appeal, bool upheld) {
  return std::string(upheld ? "appeal upheld: " : "appeal rejected: ") + appeal.qso.partner + " " + appeal.qso.band +
         " " + appeal.qso.mode + " " + appeal.qso.time;
}

namespace {

// Finds the state by comparing with AppealStateName, so both directions use the same words. A new
// state must join this list too, or reading its rows throws.
AppealState StateNamed(const std::string& name) {
  for (const AppealState state : {AppealState::kOpen, AppealState::kWithdrawn, AppealState::kUpheld,
                                  AppealState::kRejected}) {
    if (name == AppealStateName(state)) return state;
  }
  throw DatabaseError("an appeal's stored state \"" + name + "\" is unknown");
}

// The order is a contract: AppealOf reads by index (state is 8) and File binds its values by
// position. A new column has to be added in all three places.
constexpr const char* kColumns =
    "appeal_id, call, partner, band, mode, qso_time, run_id, reason, state, filed_utc, changed_utc,"
    " decision_reason, member, decided_utc";

Appeal AppealOf(const soci::row& row) {
  Appeal appeal;
  appeal.appealId = row.get<std::string>(0);
  appeal.qso.call = row.get<std::string>(1);
  appeal.qso.partner = row.get<std::string>(2);
  appeal.qso.band = row.get<std::string>(3);
  appeal.qso.mode = row.get<std::string>(4);
  appeal.qso.time = row.get<std::string>(5);
  appeal.runId = row.get<std::string>(6);
  appeal.reason = row.get<std::string>(7);
  appeal.state = StateNamed(row.get<std::string>(8));
  appeal.filedUtc = row.get<std::string>(9);
  appeal.changedUtc = row.get<std::string>(10);
  appeal.decisionReason = row.get<std::string>(11);
  appeal.member = row.get<std::string>(12);
  appeal.decidedUtc = row.get<std::string>(13);
  // Decisions passes on `qso` alone, so the outcome is copied into it here. For an open or
  // withdrawn appeal `upheld` is false.
  appeal.qso.upheld = appeal.state == AppealState::kUpheld;
  appeal.qso.reason = appeal.decisionReason;
  return appeal;
}

class SociAppealStore final : public AppealStore {
 public:
  // This only sizes the pool; Connect has to run before a method borrows a session.
  SociAppealStore(DatabaseEngine engine, std::size_t connections) : engine_(engine), pool_(connections) {}

  void Connect(const std::string& address, std::size_t connections) { OpenPool(pool_, connections, engine_, address); }

  AppealFiled File(const Appeal& appeal, const std::string& nowUtc) override {
    return Guarded([&] {
      // Waits for a free session when all are lent out. It is declared before the transaction so
      // that the transaction ends first and the session goes back to the pool afterwards.
      soci::session sql(pool_);
      Transaction transaction(sql, engine_, true);
      // Read for two purposes: to refuse a decided appeal, and to tell a changed appeal from a new
      // one in the result.
      std::optional<Appeal> known = OfQso(sql, appeal.qso, true);
      if (known && (known->state == AppealState::kUpheld || known->state == AppealState::kRejected)) {
        return AppealFiled::kDecided;
      }
      // One statement either way: two sends of one QSO's first appeal at
      // once leave one appeal with the later reason.
      const std::string id = RandomToken().substr(0, 16), open = AppealStateName(AppealState::kOpen), none;
      // On a conflict the row keeps its first appeal_id and filed_utc, as neither is in the SET
      // list, and the new id is dropped. The WHERE clause keeps a decided row from being reopened
      // by this statement.
      sql << "INSERT INTO appeals (" << kColumns
          << ") VALUES (:id, :call, :partner, :band, :mode, :time, :run, :reason, :state, :filed, :changed,"
             " :why, :member, :decided)"
             " ON CONFLICT (call, partner, band, mode, qso_time) DO UPDATE SET reason = excluded.reason,"
             " run_id = excluded.run_id, state = excluded.state, changed_utc = excluded.changed_utc"
             " WHERE appeals.state IN ('open', 'withdrawn')",
          soci::use(id), soci::use(appeal.qso.call), soci::use(appeal.qso.partner), soci::use(appeal.qso.band),
          soci::use(appeal.qso.mode), soci::use(appeal.qso.time), soci::use(appeal.runId), soci::use(appeal.reason),
          soci::use(open), soci::use(nowUtc), soci::use(nowUtc), soci::use(none), soci::use(none), soci::use(none);
      transaction.Commit();
      // Sending a withdrawn appeal again counts as kFiled; kChanged is returned only when it was
      // still open.
      return known && known->state == AppealState::kOpen ? AppealFiled::kChanged : AppealFiled::kFiled;
    });
  }

  bool Withdraw(const CommitteeDecision& qso, const std::string& nowUtc) override {
    return Guarded([&] {
      soci::session sql(pool_);
      Transaction transaction(sql, engine_, true);
      const std::optional<Appeal> known = OfQso(sql, qso, true);
      // A missing, withdrawn or decided appeal all end here with nothing written.
      if (!known || known->state != AppealState::kOpen) return false;
      const std::string withdrawn = AppealStateName(AppealState::kWithdrawn);
      // Only the state and the change time are set, so the reason and the run stay readable.
      sql << "UPDATE appeals SET state = :state, changed_utc = :now WHERE appeal_id = :id", soci::use(withdrawn),
          soci::use(nowUtc), soci::use(known->appealId);
      transaction.Commit();
      return true;
    });
  }

  std::vector<Appeal> OfCall(const std::string& call) override {
    return Guarded([&] {
      soci::session sql(pool_);
      // The rowset fetches from the session as it is iterated, so Collect must finish while `sql`
      // is still in scope.
      soci::rowset<soci::row> rows =
          (sql.prepare << "SELECT " << kColumns << " FROM appeals WHERE call = :call ORDER BY qso_time, partner",
           soci::use(call));
      return Collect(rows);
    });
  }

  std::vector<Appeal> All() override {
    return Guarded([&] {
      soci::session sql(pool_);
      // The CASE gives open appeals 0 and the others 1. changed_utc is the time of the last filing
      // or withdrawal; Decide leaves it alone, so a decision does not move an appeal ahead of
      // other settled ones.
      soci::rowset<soci::row> rows =
          sql.prepare << "SELECT " << kColumns
                      << " FROM appeals ORDER BY CASE WHEN state = 'open' THEN 0 ELSE 1 END, changed_utc DESC,"
                         " call, qso_time";
      return Collect(rows);
    });
  }

  std::optional<Appeal> Find(const std::string& appealId) override {
    return Guarded([&]() -> std::optional<Appeal> {
      soci::session sql(pool_);
      soci::rowset<soci::row> rows =
          (sql.prepare << "SELECT " << kColumns << " FROM appeals WHERE appeal_id = :id", soci::use(appealId));
      for (const soci::row& row : rows) return AppealOf(row);
      return std::nullopt;
    });
  }

  std::optional<Appeal> Decide(const std::string& appealId, bool upheld, const std::string& reason,
                               const std::string& member, const std::string& nowUtc) override {
    return Guarded([&]() -> std::optional<Appeal> {
      soci::session sql(pool_);
      Transaction transaction(sql, engine_, true);
      std::optional<Appeal> appeal;
      {
        // The inner block ends the rowset before the session runs its next statement. On
        // PostgreSQL the row stays locked until the transaction ends, so two decisions on one
        // appeal take turns.
        soci::rowset<soci::row> rows =
            (sql.prepare << "SELECT " << kColumns << " FROM appeals WHERE appeal_id = :id"
                         << (engine_ == DatabaseEngine::kPostgres ? " FOR UPDATE" : ""),
             soci::use(appealId));
        for (const soci::row& row : rows) appeal = AppealOf(row);
      }
      // Upheld and rejected appeals pass: a second decision overwrites the first in the row and
      // adds another trail entry.
      if (!appeal || appeal->state == AppealState::kWithdrawn) return std::nullopt;
      // The call's row puts two changes of one call's trail in turn.
      int latest = 0;
      sql << (engine_ == DatabaseEngine::kPostgres ? "SELECT latest_version FROM calls WHERE call = :call FOR UPDATE"
                                                   : "SELECT latest_version FROM calls WHERE call = :call"),
          soci::into(latest), soci::use(appeal->qso.call);
      // The Appeal in memory gets the same values as the UPDATE below, including the copies in
      // `qso`, so it can be returned without reading the row again.
      appeal->state = upheld ? AppealState::kUpheld : AppealState::kRejected;
      appeal->decisionReason = reason;
      appeal->member = member;
      appeal->decidedUtc = nowUtc;
      appeal->qso.upheld = upheld;
      appeal->qso.reason = reason;
      const std::string state = AppealStateName(appeal->state);
      sql << "UPDATE appeals SET state = :state, decision_reason = :why, member = :member, decided_utc = :now"
             " WHERE appeal_id = :id",
          soci::use(state), soci::use(reason), soci::use(member), soci::use(nowUtc), soci::use(appealId);
      // The trail entry takes the same `nowUtc` as the row's decided_utc, so the two can be
      // matched by time.
      AppendAudit(sql, appeal->qso.call, member, AppealTrailChange(*appeal, upheld), reason, nowUtc);
      transaction.Commit();
      return appeal;
    });
  }

  std::vector<CommitteeDecision> Decisions() override {
    return Guarded([&] {
      soci::session sql(pool_);
      // The id settles equal times, which keeps the order repeatable. An appeal decided again
      // moves to the time of its latest decision, as Decide overwrites decided_utc.
      soci::rowset<soci::row> rows = sql.prepare << "SELECT " << kColumns
                                                 << " FROM appeals WHERE state IN ('upheld', 'rejected')"
                                                    " ORDER BY decided_utc, appeal_id";
      std::vector<CommitteeDecision> decisions;
      for (const soci::row& row : rows) decisions.push_back(AppealOf(row).qso);
      return decisions;
    });
  }

 private:
  // The five columns compared are those of File's ON CONFLICT clause, which needs them to be
  // unique together, so at most one row matches. `forUpdate` adds the row lock on PostgreSQL only.
  std::optional<Appeal> OfQso(soci::session& sql, const CommitteeDecision& qso, bool forUpdate) const {
    soci::rowset<soci::row> rows =
        (sql.prepare << "SELECT " << kColumns
                     << " FROM appeals WHERE call = :call AND partner = :partner AND band = :band AND mode = :mode"
                        " AND qso_time = :time"
                     << (forUpdate && engine_ == DatabaseEngine::kPostgres ? " FOR UPDATE" : ""),
         soci::use(qso.call), soci::use(qso.partner), soci::use(qso.band), soci::use(qso.mode), soci::use(qso.time));
    for (const soci::row& row : rows) return AppealOf(row);
    return std::nullopt;
  }

  static std::vector<Appeal> Collect(soci::rowset<soci::row>& rows) {
    std::vector<Appeal> appeals;
    for (const soci::row& row : rows) appeals.push_back(AppealOf(row));
    return appeals;
  }

  // Chooses where FOR UPDATE is added to a SELECT, and is passed to each transaction.
  DatabaseEngine engine_;
  soci::connection_pool pool_;
};

}  // namespace

std::unique_ptr<AppealStore> AppealStore::Open(const std::string& address, std::size_t connections) {
  // A pool without sessions could serve nobody, so 0 becomes 1. The corrected count goes to both
  // the constructor and Connect, which must agree on it.
  if (connections == 0) connections = 1;
  auto store = std::make_unique<SociAppealStore>(EngineOf(address), connections);
  store->Connect(address, connections);
  return store;
}

}  // namespace velmora

/*
 * Stores the committee's accounts, their signed-in sessions and a trail of events in three tables.
 * Changes to an account write the account, its sessions and the trail line in one transaction, so
 * none of them is seen without the others. Sign-ins go another way: the caller reads the hash with
 * PasswordHashOf, opens a session with StartSession and reports the event through Note, since the
 * session methods write no trail line themselves. Sessions are looked up by a token's hash and
 * expire by comparison with the time the caller passes.
 */
#include "store/member_store.h"

#include "store/soci_database.h"

namespace velmora {
namespace {

class SociMemberStore final : public MemberStore {
 public:
  SociMemberStore(DatabaseEngine engine, std::size_t connections) : engine_(engine), pool_(connections) {}

  void Connect(const std::string& address, std::size_t connections) { OpenPool(pool_, connections, engine_, address); }

  // The name is checked and inserted in the same transaction. A taken name returns before Commit,
  // so neither a member nor a trail line is written.
  bool AddMember(const std::string& name, const std::string& passwordHash, const std::string& nowUtc) override {
    return Guarded([&] {
      soci::session sql(pool_);
      Transaction transaction(sql, engine_, true);
      int taken = 0;
      sql << "SELECT COUNT(*) FROM members WHERE name = :name", soci::into(taken), soci::use(name);
      if (taken > 0) return false;
      sql << "INSERT INTO members (name, password_hash, added_utc) VALUES (:name, :hash, :now)", soci::use(name),
          soci::use(passwordHash), soci::use(nowUtc);
      NoteIn(sql, {nowUtc, name, "added", ""});
      transaction.Commit();
      return true;
    });
  }

  // Sessions are stored under the member's name, so they are deleted along with the account;
  // otherwise a browser still signed in would keep a session SessionOf accepts.
  bool RemoveMember(const std::string& name, const std::string& nowUtc) override {
    return Guarded([&] {
      soci::session sql(pool_);
      Transaction transaction(sql, engine_, true);
      if (!Exists(sql, name)) return false;
      sql << "DELETE FROM desk_sessions WHERE member = :name", soci::use(name);
      sql << "DELETE FROM members WHERE name = :name", soci::use(name);
      NoteIn(sql, {nowUtc, name, "removed", ""});
      transaction.Commit();
      return true;
    });
  }

  // An unknown name changes nothing and leaves no trail line.
  bool SetPassword(const std::string& name, const std::string& passwordHash, const std::string& nowUtc) override {
    return Guarded([&] {
      soci::session sql(pool_);
      Transaction transaction(sql, engine_, true);
      if (!Exists(sql, name)) return false;
      // Whoever signed in with the old password is signed out.
      sql << "DELETE FROM desk_sessions WHERE member = :name", soci::use(name);
      sql << "UPDATE members SET password_hash = :hash WHERE name = :name", soci::use(passwordHash), soci::use(name);
      NoteIn(sql, {nowUtc, name, "password set", ""});
      transaction.Commit();
      return true;
    });
  }

  std::vector<std::string> Members() override {
    return Guarded([&] {
      soci::session sql(pool_);
      soci::rowset<std::string> rows = sql.prepare << "SELECT name FROM members ORDER BY name";
      return std::vector<std::string>(rows.begin(), rows.end());
    });
  }

  // Works outside Guarded so that the soci_error itself reaches the catch below and can be
  // answered with another try.
  void Note(const MemberEvent& event) override {
    // Two sign-ins at once on two robots may reach for the same position:
    // the second tries again.
    for (int attempt = 1;; ++attempt) {
      try {
        // The session belongs to the try block, so a failed attempt gives its connection back
        // before the next one takes one.
        soci::session sql(pool_);
        NoteIn(sql, event);
        return;
      } catch (const soci::soci_error& error) {
        // Any SOCI error is retried, not just a clash of positions. The third failure in a row
        // goes to the caller as a DatabaseError, without a pause between the tries.
        if (attempt == 3) throw DatabaseError(std::string("the database failed: ") + error.get_error_message());
      }
    }
  }

  std::vector<MemberEvent> Events(std::size_t count) override {
    return Guarded([&] {
      soci::session sql(pool_);
      // Bound as an int for the LIMIT; the newest lines are those with the highest position,
      // whatever their at_utc says.
      const int most = static_cast<int>(count);
      soci::rowset<soci::row> rows = (sql.prepare << "SELECT at_utc, member, event, address FROM member_events"
                                                     " ORDER BY position DESC LIMIT :most",
                                      soci::use(most));
      std::vector<MemberEvent> events;
      for (const soci::row& row : rows) {
        events.push_back({row.get<std::string>(0), row.get<std::string>(1), row.get<std::string>(2),
                          row.get<std::string>(3)});
      }
      return events;
    });
  }

  std::optional<std::string> PasswordHashOf(const std::string& name) override {
    return Guarded([&]() -> std::optional<std::string> {
      soci::session sql(pool_);
      std::string hash;
      sql << "SELECT password_hash FROM members WHERE name = :name", soci::into(hash), soci::use(name);
      // No row means no such member. That is told apart from an empty hash, which would come back
      // as a value.
      if (!sql.got_data()) return std::nullopt;
      return hash;
    });
  }

  // Expired sessions of every member are cleared here, so the table is tidied by sign-ins and
  // needs no separate job.
  void StartSession(const std::string& tokenSha256, const DeskSession& session, const std::string& nowUtc,
                    const std::string& expiresUtc) override {
    Guarded([&] {
      soci::session sql(pool_);
      Transaction transaction(sql, engine_, true);
      // The exact complement of SessionOf's test: a session expiring at 10:41:07 is already
      // refused at 10:41:07, and may be deleted then too.
      sql << "DELETE FROM desk_sessions WHERE expires_utc <= :now", soci::use(nowUtc);
      sql << "INSERT INTO desk_sessions (token_sha256, member, csrf_token, expires_utc)"
             " VALUES (:token, :member, :csrf, :expires)",
          soci::use(tokenSha256), soci::use(session.member), soci::use(session.csrfToken), soci::use(expiresUtc);
      transaction.Commit();
    });
  }

  // Looking a session up does not prolong it; the expiry stays as StartSession set it. An unknown
  // token and an expired one give the same empty answer.
  std::optional<DeskSession> SessionOf(const std::string& tokenSha256, const std::string& nowUtc) override {
    return Guarded([&]() -> std::optional<DeskSession> {
      soci::session sql(pool_);
      DeskSession session;
      sql << "SELECT member, csrf_token FROM desk_sessions WHERE token_sha256 = :token AND expires_utc > :now",
          soci::into(session.member), soci::into(session.csrfToken), soci::use(tokenSha256), soci::use(nowUtc);
      if (!sql.got_data()) return std::nullopt;
      return session;
    });
  }

  // Ending a session that is already gone is no error: the DELETE then matches no row.
  void EndSession(const std::string& tokenSha256) override {
    Guarded([&] {
      soci::session sql(pool_);
      sql << "DELETE FROM desk_sessions WHERE token_sha256 = :token", soci::use(tokenSha256);
    });
  }

 private:
  // Takes the caller's session rather than one from the pool, so the check belongs to the caller's
  // transaction and a pool of one connection is enough.
  static bool Exists(soci::session& sql, const std::string& name) {
    int found = 0;
    sql << "SELECT COUNT(*) FROM members WHERE name = :name", soci::into(found), soci::use(name);
    return found > 0;
  }

  // A line of the trail; its position one after the last, in the writer's
  // transaction or on its own.
  static void NoteIn(soci::session& sql, const MemberEvent& event) {
    sql << "INSERT INTO member_events (position, at_utc, member, event, address) VALUES ("
           "(SELECT COALESCE(MAX(position), 0) + 1 FROM member_events), :at, :member, :event, :address)",
        soci::use(event.atUtc), soci::use(event.member), soci::use(event.event), soci::use(event.address);
  }

  DatabaseEngine engine_;
  soci::connection_pool pool_;
};

}  // namespace

std::unique_ptr<MemberStore> MemberStore::Open(const std::string& address, std::size_t connections) {
  if (connections == 0) connections = 1;
  auto store = std::make_unique<SociMemberStore>(EngineOf(address), connections);
  store->Connect(address, connections);
  return store;
}

}  // namespace velmora

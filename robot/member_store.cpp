/*
 * Stores the desk's members and their sign-in sessions in a SQL database through SOCI. Open builds
 * the store and connects its pool; after that each operation borrows one session for its own
 * duration. Password hashes and session digests arrive ready-made and are stored and compared as
 * plain text, so hashing and checking belong to the caller. Time also comes from the caller, as
 * text that must sort in order of time, since expiry is decided by comparing it in SQL.
 */
#include "robot/member_store.h"

#include "robot/soci_database.h"

namespace velmora {
namespace {

class SociMemberStore final : public MemberStore {
 public:
  SociMemberStore(DatabaseEngine engine, std::size_t connections) : engine_(engine), pool_(connections) {}

  void Connect(const std::string& address, std::size_t connections) { OpenPool(pool_, connections, engine_, address); }

  // The check and the insert share one transaction. A name already present gives false and keeps
  // its old hash; nothing has been written by then, so that path leaves without a commit.
  bool AddMember(const std::string& name, const std::string& passwordHash, const std::string& nowUtc) override {
    return Guarded([&] {
      soci::session sql(pool_);
      Transaction transaction(sql, engine_, true);
      int taken = 0;
      sql << "SELECT COUNT(*) FROM members WHERE name = :name", soci::into(taken), soci::use(name);
      if (taken > 0) return false;
      sql << "INSERT INTO members (name, password_hash, added_utc) VALUES (:name, :hash, :now)", soci::use(name),
          soci::use(passwordHash), soci::use(nowUtc);
      transaction.Commit();
      return true;
    });
  }

  std::optional<std::string> PasswordHashOf(const std::string& name) override {
    return Guarded([&]() -> std::optional<std::string> {
      soci::session sql(pool_);
      std::string hash;
      sql << "SELECT password_hash FROM members WHERE name = :name", soci::into(hash), soci::use(name);
      if (!sql.got_data()) return std::nullopt;
      return hash;
    });
  }

  void StartSession(const std::string& tokenSha256, const DeskSession& session, const std::string& nowUtc,
                    const std::string& expiresUtc) override {
    Guarded([&] {
      soci::session sql(pool_);
      Transaction transaction(sql, engine_, true);
      // Old sessions are cleared at each new sign-in; SessionOf ignores expired rows but does not
      // delete them. Both treat the limit alike: a session expiring at 12:00 is gone when now is
      // 12:00.
      sql << "DELETE FROM desk_sessions WHERE expires_utc <= :now", soci::use(nowUtc);
      sql << "INSERT INTO desk_sessions (token_sha256, member, csrf_token, expires_utc)"
             " VALUES (:token, :member, :csrf, :expires)",
          soci::use(tokenSha256), soci::use(session.member), soci::use(session.csrfToken), soci::use(expiresUtc);
      transaction.Commit();
    });
  }

  // Reading a session does not extend it: the expiry written by StartSession stands. An unknown
  // digest and an expired session give the same empty result.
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

  // Ending a session that does not exist deletes no row and is no error.
  void EndSession(const std::string& tokenSha256) override {
    Guarded([&] {
      soci::session sql(pool_);
      sql << "DELETE FROM desk_sessions WHERE token_sha256 = :token", soci::use(tokenSha256);
    });
  }

 private:
  DatabaseEngine engine_;
  soci::connection_pool pool_;
};

}  // namespace

std::unique_ptr<MemberStore> MemberStore::Open(const std::string& address, std::size_t connections) {
  // A pool needs at least one connection, or no session could ever be borrowed.
  if (connections == 0) connections = 1;
  auto store = std::make_unique<SociMemberStore>(EngineOf(address), connections);
  store->Connect(address, connections);
  return store;
}

}  // namespace velmora

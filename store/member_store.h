// The committee's accounts and their signed-in sessions, in the robot's
// database beside the entries, so that every robot process on one
// PostgreSQL database knows the same members and sessions.
//
//   auto members = MemberStore::Open(address, 8);
//   members->AddMember("ivan", HashPassword(typed), now);
//
// Every statement binds its values. A database failure throws DatabaseError.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/entry_store.h"

namespace velmora {

struct DeskSession {
  std::string member;
  std::string csrfToken;
};

// One line of the trail of the committee's accounts and sign-ins.
struct MemberEvent {
  std::string atUtc;
  std::string member;   // as typed, for a sign-in refused
  std::string event;    // "added", "removed", "password set", "signed in", "sign-in refused", "signed out"
  std::string address;  // whence a sign-in came; "" for a task on the machine
};

class MemberStore {
 public:
  // Connects and creates or migrates the schema, as EntryStore::Open does.
  static std::unique_ptr<MemberStore> Open(const std::string& address, std::size_t connections);
  virtual ~MemberStore() = default;

  // False when `name` is taken: a member is never replaced.
  virtual bool AddMember(const std::string& name, const std::string& passwordHash, const std::string& nowUtc) = 0;
  // False when there is no such member. Either ends the member's sessions,
  // and each goes into the trail.
  virtual bool RemoveMember(const std::string& name, const std::string& nowUtc) = 0;
  virtual bool SetPassword(const std::string& name, const std::string& passwordHash, const std::string& nowUtc) = 0;
  // Every member's name, in order.
  virtual std::vector<std::string> Members() = 0;
  // The trail of accounts and sign-ins: one more line, and the newest `count` lines, newest first.
  virtual void Note(const MemberEvent& event) = 0;
  virtual std::vector<MemberEvent> Events(std::size_t count) = 0;
  virtual std::optional<std::string> PasswordHashOf(const std::string& name) = 0;

  // Sessions by the SHA-256 of their token; times as "2026-12-13 10:41:07",
  // which order as texts. Starting one drops those expired.
  virtual void StartSession(const std::string& tokenSha256, const DeskSession& session, const std::string& nowUtc,
                            const std::string& expiresUtc) = 0;
  // The session while it has not expired at `nowUtc`.
  virtual std::optional<DeskSession> SessionOf(const std::string& tokenSha256, const std::string& nowUtc) = 0;
  virtual void EndSession(const std::string& tokenSha256) = 0;
};

}  // namespace velmora

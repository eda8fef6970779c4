// The committee's rulings on entries and their trail: another category,
// a check log, an entry withdrawn or reinstated. A ruling never touches a
// stored version; every change is one row of an append-only audit table
// (who, when, what, why), written in the same transaction as the ruling.
//
//   auto rulings = RulingStore::Open(address, 8);
//   rulings->Change("UA3XYZ", {RulingChange::kCategory, "SO-CW"}, "ivan", "single band only", now);
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/entry_store.h"

namespace velmora {

struct Ruling {
  std::string category;  // "" for the entry's own
  bool checkLog = false;
  bool withdrawn = false;
};

enum class RulingKind { kCategory, kCheckLog, kFullEntry, kWithdraw, kReinstate };

struct RulingChange {
  RulingKind kind;
  std::string category;  // for kCategory
};

struct AuditRecord {
  int position = 0;  // 1 for a call's first change
  std::string atUtc;
  std::string member;
  std::string change;  // "category A-CW -> SO-CW", "marked a check log", ...
  std::string reason;
};

class RulingStore {
 public:
  static std::unique_ptr<RulingStore> Open(const std::string& address, std::size_t connections);
  virtual ~RulingStore() = default;

  // Every call the committee ruled on.
  virtual std::map<std::string, Ruling> Rulings() = 0;
  virtual Ruling RulingOf(const std::string& call) = 0;
  // Applies `change` and records it; nothing when `call` has no entry.
  virtual std::optional<AuditRecord> Change(const std::string& call, const RulingChange& change,
                                            const std::string& member, const std::string& reason,
                                            const std::string& nowUtc) = 0;
  // The call's changes, the first first.
  virtual std::vector<AuditRecord> Trail(const std::string& call) = 0;
};

}  // namespace velmora

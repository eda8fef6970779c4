// Entrants' appeals against single QSOs of the published results, and the
// committee's decision on each. One appeal per QSO: sending it again
// changes its reason, withdrawing it keeps the row (the desk sees what was
// said), and a decided appeal is the committee's to change. A decision is
// written to the entry's trail in the same transaction; the decided ones
// are the next check's committee decisions.
//
//   auto appeals = AppealStore::Open(address, 8);
//   appeals->File({.qso = named, .runId = run, .reason = "he logged me at 0815"}, now);
//   options.decisions = appeals->Decisions();
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scoring/committee_decision.h"

namespace velmora {

enum class AppealState { kOpen, kWithdrawn, kUpheld, kRejected };

// "open", "withdrawn", "upheld", "rejected", as stored.
const char* AppealStateName(AppealState state);

struct Appeal {
  std::string appealId;  // 16 hex digits, for the desk's addresses
  // The QSO appealed, as a committee decision names it (its upheld and
  // reason unused: see `state` and `decisionReason`).
  CommitteeDecision qso;
  std::string runId;   // the check whose verdict is appealed
  std::string reason;  // the entrant's words, as sent
  AppealState state = AppealState::kOpen;
  std::string filedUtc, changedUtc;
  std::string decisionReason, member, decidedUtc;
};

// What became of sending an appeal.
enum class AppealFiled { kFiled, kChanged, kDecided };

class AppealStore {
 public:
  static std::unique_ptr<AppealStore> Open(const std::string& address, std::size_t connections);
  virtual ~AppealStore() = default;

  // Files an appeal of `appeal.qso` with its reason and run, or changes an
  // open or withdrawn one's; a decided one is left as it is (kDecided).
  virtual AppealFiled File(const Appeal& appeal, const std::string& nowUtc) = 0;
  // Withdraws the open appeal of the QSO; false when there is none.
  virtual bool Withdraw(const CommitteeDecision& qso, const std::string& nowUtc) = 0;
  virtual std::vector<Appeal> OfCall(const std::string& call) = 0;
  // Every appeal: the open ones first, then the latest changed first.
  virtual std::vector<Appeal> All() = 0;
  virtual std::optional<Appeal> Find(const std::string& appealId) = 0;
  // Upholds or rejects an appeal that is not withdrawn (a decided one may
  // be decided again) and writes it to the call's trail; the appeal as
  // decided, or nothing when there is no such appeal to decide.
  virtual std::optional<Appeal> Decide(const std::string& appealId, bool upheld, const std::string& reason,
                                       const std::string& member, const std::string& nowUtc) = 0;
  // The decided appeals as the check takes them, the first decided first.
  virtual std::vector<CommitteeDecision> Decisions() = 0;
};

// The trail's words for a decision: "appeal upheld: RA3ABC 1830 CW 2026-03-07 0812".
std::string AppealTrailChange(const Appeal& appeal, bool upheld);

}  // namespace velmora

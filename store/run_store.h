// The cross-checks the committee runs from the desk: each run with its
// time, options and every file it made, kept whole; and the one run whose
// pages are public. A later run changes nothing published until the
// committee publishes again.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reports/check_files.h"
#include "store/entry_store.h"

namespace velmora {

struct CheckRun {
  std::string runId;
  std::string startedUtc, finishedUtc;
  std::string member;
  std::string options;  // "period 2026-03-07 08:00 to ..., window 3 min, ..."
  int logs = 0;
  bool published = false;
};

// How a run is published. Preliminary results take the entrants' appeals
// until a deadline the committee sets; final ones are the contest's last
// word. Each entrant's own page is public only when the committee chose so.
enum class PublicationKind { kPreliminary, kFinal };

struct Publication {
  std::string runId;
  PublicationKind kind = PublicationKind::kFinal;
  std::string appealsUntilUtc;  // "2026-04-01 12:00:00" while preliminary; "" when final
  bool reportsPublic = false;
  std::string publishedUtc;
  std::string member;
};

// How the committee's certificates look: the title (empty: the contest's
// name and year), the signers' names, and a logo (a PNG's bytes, or none).
struct CertificateLook {
  std::string title;
  std::vector<std::string> signers;
  std::string logoPng;
};

class RunStore {
 public:
  static std::unique_ptr<RunStore> Open(const std::string& address, std::size_t connections);
  virtual ~RunStore() = default;

  // The run and its files in one transaction.
  virtual void Save(const CheckRun& run, const std::vector<CheckFile>& files) = 0;
  // Every run, the newest first.
  virtual std::vector<CheckRun> Runs() = 0;
  virtual std::optional<std::string> File(const std::string& runId, const std::string& name) = 0;
  // Makes `publication.runId` the published run, as `publication` says;
  // false when there is no such run.
  virtual bool Publish(const Publication& publication) = 0;
  virtual std::optional<Publication> Published() = 0;

  // Each entrant's private report in the published results is reached by a
  // token of its own: 256 random bits, handed out once (to the page or the
  // mail that asked), the database keeping only their SHA-256.
  virtual std::string IssueReportToken(const std::string& call, const std::string& nowUtc) = 0;
  // One token for each of `calls`, in their order, in one transaction.
  virtual std::vector<std::string> IssueReportTokens(const std::vector<std::string>& calls,
                                                     const std::string& nowUtc) = 0;
  // The call a token was issued for; nothing for any other text.
  virtual std::optional<std::string> ReportCallOf(const std::string& token) = 0;

  // The certificates' look the committee set; the default before.
  virtual CertificateLook Look() = 0;
  virtual void SetLook(const CertificateLook& look, const std::string& member, const std::string& nowUtc) = 0;
};

}  // namespace velmora

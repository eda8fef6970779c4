// "Check now" on the desk: `velmora check`'s core over the latest version
// of every entry straight from the database, in the background, one run at
// a time. Each run is kept whole with its time, options and files; the
// committee follows its progress and then reads its pages in the desk.
//
// The entries checked are those of the export's logs/: withdrawn entries
// and check logs are left out, the committee's category is applied, and
// its decisions on appeals are the check's committee decisions.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "contest/date_time.h"
#include "logs/country_file.h"
#include "reports/page_texts.h"
#include "scoring/check.h"
#include "store/appeal_store.h"
#include "store/entry_store.h"
#include "store/ruling_store.h"
#include "store/run_store.h"

namespace velmora {

// The file of a run that holds every entrant's certificate facts.
inline constexpr const char* kCertificateFactsFile = "certificates.json";

struct CheckProgress {
  bool running = false;
  std::string runId;       // the run under way, or the last one
  std::size_t read = 0;    // logs read so far
  std::size_t total = 0;   // logs to read
  std::string error;       // why the last run failed, or ""
};

class DeskChecker {
 public:
  using Clock = std::function<DateTime()>;
  DeskChecker(EntryStore& entries, RulingStore& rulings, RunStore& runs, AppealStore& appeals,
              const CountryFile& countries, CheckOptions options, std::string digitalMode, Clock clock);
  ~DeskChecker();  // waits for a run under way
  DeskChecker(const DeskChecker&) = delete;
  DeskChecker& operator=(const DeskChecker&) = delete;

  // Starts a run for `member`, its pages in both languages; its id, or
  // nothing while another runs.
  std::optional<std::string> Start(const std::string& member);
  CheckProgress Progress() const;
  // The run itself, in this thread: what Start runs in the background.
  CheckRun Run(const std::string& runId, const std::string& member);

 private:
  EntryStore& entries_;
  RulingStore& rulings_;
  RunStore& runs_;
  AppealStore& appeals_;
  const CountryFile& countries_;
  CheckOptions options_;
  std::string digitalMode_;
  Clock clock_;
  mutable std::mutex lock_;
  CheckProgress progress_;
  std::thread worker_;
};

}  // namespace velmora

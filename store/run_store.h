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

class RunStore {
 public:
  static std::unique_ptr<RunStore> Open(const std::string& address, std::size_t connections);
  virtual ~RunStore() = default;

  // The run and its files in one transaction.
  virtual void Save(const CheckRun& run, const std::vector<CheckFile>& files) = 0;
  // Every run, the newest first.
  virtual std::vector<CheckRun> Runs() = 0;
  virtual std::optional<std::string> File(const std::string& runId, const std::string& name) = 0;
  // Makes `runId` the published run; false when there is no such run.
  virtual bool Publish(const std::string& runId, const std::string& member, const std::string& nowUtc) = 0;
  virtual std::optional<std::string> PublishedRun() = 0;
};

}  // namespace velmora

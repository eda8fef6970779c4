// Every current entry as files, for `velmora check` and for work offline:
// the latest version of each call as its Cabrillo entry in logs/, with the
// committee's category where it ruled one; check logs in check-logs/;
// withdrawn entries left out; and entries.csv saying what is where.
//
//   ExportSummary made = ExportEntries(*entries, *rulings, "/tmp/contest");
//   // velmora check /tmp/contest/logs --out results ...
#pragma once

#include <string>
#include <string_view>

#include "store/entry_store.h"
#include "store/ruling_store.h"

namespace velmora {

struct ExportSummary {
  int entries = 0;
  int checkLogs = 0;
  int withdrawn = 0;
};

// Writes into `folder`, which must be empty or missing (an export never
// overwrites). Throws DatabaseError, or std::runtime_error naming the file
// it could not write.
ExportSummary ExportEntries(EntryStore& entries, RulingStore& rulings, const std::string& folder);

// `cabrillo` with its category set to `category`: the CATEGORY: line's
// value (or X-VELMORA-CATEGORY:'s), else such a line added after
// START-OF-LOG:. Every other byte stays.
std::string WithCategory(std::string_view cabrillo, std::string_view category);

}  // namespace velmora

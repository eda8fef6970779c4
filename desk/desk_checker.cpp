/*
 * Runs the contest check in a worker thread. Start refuses while a run is marked as running,
 * otherwise gives the run an id and launches Run. Run gathers the entries, reads their logs,
 * checks them together, builds the files and saves them. Both threads share progress_, touched
 * only under lock_; the slow work is done with the lock released, so Progress can answer during a
 * run.
 */
#include "desk/desk_checker.h"

#include <utility>
#include <vector>

#include "certificate/certificate_facts.h"
#include "codec/token.h"
#include "contest/text_encoding.h"
#include "logs/log_file.h"
#include "reports/check_files.h"
#include "reports/check_output.h"
#include "reports/flagged_qsos.h"
#include "store/entry_export.h"

namespace velmora {
namespace {

std::string Second(const DateTime& time) { return time.Format("%Y-%m-%d %H:%M:%S"); }

// The options as stored with the run, words apart: the desk says them in
// the reader's language (RunOptionsWords).
std::string OptionsText(const CheckOptions& options, const std::string& digitalMode) {
  // A missing bound becomes empty text, so a period open at both ends is stored as "period=..",
  // with the two dots still in place.
  auto side = [](const std::optional<DateTime>& time) { return time ? time->Format("%Y-%m-%d %H:%M") : ""; };
  return "period=" + side(options.period.start) + ".." + side(options.period.end) +
         ";window=" + std::to_string(options.windowMinutes) + ";penalty=" + std::to_string(options.penalty) +
         ";clock=" + std::to_string(options.clockMinutes) + ";dg=" + digitalMode;
}

}  // namespace

DeskChecker::DeskChecker(EntryStore& entries, RulingStore& rulings, RunStore& runs, AppealStore& appeals,
                         const CountryFile& countries, CheckOptions options, std::string digitalMode, Clock clock)
    : entries_(entries), rulings_(rulings), runs_(runs), appeals_(appeals), countries_(countries),
      options_(std::move(options)),
      digitalMode_(std::move(digitalMode)), clock_(std::move(clock)) {}

DeskChecker::~DeskChecker() {
  // The worker uses this object's members, and destroying a std::thread that is still joinable
  // ends the program.
  if (worker_.joinable()) worker_.join();
}

std::optional<std::string> DeskChecker::Start(const std::string& member) {
  std::lock_guard<std::mutex> hold(lock_);
  if (progress_.running) return std::nullopt;
  // The worker clears running as its last act under lock_, so seeing it false here means the
  // worker needs the lock no more and this join cannot deadlock. Assigning over a joinable thread
  // would end the program.
  if (worker_.joinable()) worker_.join();  // the last run has ended
  const std::string runId = clock_().Format("%Y%m%d-%H%M%S-") + RandomToken().substr(0, 6);
  progress_ = {true, runId, 0, 0, ""};
  worker_ = std::thread([this, runId, member] {
    std::string error;
    try {
      Run(runId, member);
    } catch (const std::exception& failure) {
      // An exception leaving a thread's function would end the process, so it is kept as text for
      // Progress.
      error = failure.what();
    }
    std::lock_guard<std::mutex> done(lock_);
    progress_.running = false;
    progress_.error = error;
  });
  return runId;
}

CheckProgress DeskChecker::Progress() const {
  std::lock_guard<std::mutex> hold(lock_);
  return progress_;
}

CheckRun DeskChecker::Run(const std::string& runId, const std::string& member) {
  CheckRun run;
  run.runId = runId;
  run.member = member;
  run.startedUtc = Second(clock_());
  run.options = OptionsText(options_, digitalMode_);

  const std::vector<StoredEntry> latest = entries_.Latest();
  const std::map<std::string, Ruling> ruled = rulings_.Rulings();
  std::vector<const StoredEntry*> checked;
  std::vector<std::string> calls;
  for (const StoredEntry& entry : latest) {
    const auto found = ruled.find(entry.call);
    if (found != ruled.end() && (found->second.withdrawn || found->second.checkLog)) continue;
    // These pointers lead into latest, which must stay unchanged until the reading loop ends.
    checked.push_back(&entry);
    calls.push_back(entry.call);
  }
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Run can also be called directly, with an id that Start never set; the counters then stay
    // untouched.
    if (progress_.runId == runId) progress_.total = checked.size();
  }
  // The same names as the export's files, so both checks say the same.
  const std::vector<std::string> bases = EntrantFileBases(calls);
  std::vector<CheckEntry> logs;
  std::vector<NotChecked> unread;
  const ReadOptions reading{digitalMode_, TextEncoding::kCp1251};
  for (std::size_t at = 0; at < checked.size(); ++at) {
    const StoredEntry& entry = *checked[at];
    // An entry without stored bytes is read as empty text, not skipped, so checked and bases keep
    // matching by index.
    std::string cabrillo = entries_.CabrilloBytes(entry.receiptCode).value_or("");
    const auto found = ruled.find(entry.call);
    if (found != ruled.end() && !found->second.category.empty()) cabrillo = WithCategory(cabrillo, found->second.category);
    LogFile log = ReadLog(cabrillo, reading);
    const std::string name = bases[at] + ".log";
    if (log.format == LogFormat::kUnknown) {
      unread.push_back({name, log.error, true});
    } else {
      logs.push_back({name, std::move(log)});
    }
    std::lock_guard<std::mutex> hold(lock_);
    if (progress_.runId == runId) progress_.read = at + 1;
  }
  // A copy for this run: adding the decisions to options_ itself would pile them up from run to
  // run.
  CheckOptions options = options_;
  for (CommitteeDecision& decision : appeals_.Decisions()) options.decisions.push_back(std::move(decision));
  CheckResult result = CheckContest(std::move(logs), countries_, options);
  // Done before the files are built, so that the pages and not-checked.txt both include the
  // unreadable logs.
  result.problems.insert(result.problems.begin(), unread.begin(), unread.end());
  // Pages in both languages: the published results follow each visitor's.
  std::vector<CheckFile> files = CheckFilesInBothLanguages(result, countries_);
  std::string notChecked;
  for (const NotChecked& problem : result.problems) {
    notChecked += NotCheckedWords(problem, PageLanguage::kEnglish) + "\n";
  }
  files.push_back({"not-checked.txt", notChecked});
  // Each entrant's certificate is drawn when asked for, from these facts.
  files.push_back({kCertificateFactsFile, CertificateFactsJson(result)});
  // What each entrant may appeal, beside the partner's lines.
  files.push_back({kFlaggedQsosFile, FlaggedQsosJson(result)});
  run.logs = static_cast<int>(result.logs.size());
  run.finishedUtc = Second(clock_());
  // The only save, after everything else has succeeded: a run that throws earlier saves nothing
  // here.
  runs_.Save(run, files);
  return run;
}

}  // namespace velmora

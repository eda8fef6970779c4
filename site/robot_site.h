// What the robot answers, request by request, without the HTTP server
// around it: the server (robot_server) turns a request into one of these
// calls and the Answer into its response, and the tests and the fuzz target
// call them directly.
//
//   RobotSite site(settings, store, countries, [] { return os.UtcNow(); });
//   Answer answer = site.Submit(submission, SubmitAction::kStore, Reply::kPage, PageLanguage::kEnglish);
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contest/contest_period.h"
#include "contest/date_time.h"
#include "logs/country_file.h"
#include "logs/super_check.h"
#include "reports/page_texts.h"
#include "site/submission.h"
#include "store/entry_store.h"
#include "store/held_upload_store.h"

namespace velmora {

struct RobotSettings {
  ContestPeriod period;        // of the QSOs that count
  DateTime deadline;           // UTC; uploads are taken until deadline + grace
  int graceMinutes = 0;
  std::size_t sizeLimit = 5 * 1024 * 1024;
  std::string createdBy;
  std::string digitalMode = "BPSK31";  // the rate of Cabrillo DG QSOs
  // Receipts by e-mail: queued with each new version stored when on;
  // `mailQueued` is told each time (it wakes the sender).
  bool mailReceipts = false;
  std::function<void()> mailQueued;
  // The committee's address for entrants (after the deadline); "" for none.
  std::string contact;
  // Whether results are published: the pages link to them then.
  std::function<bool()> resultsPublished;
};

struct Answer {
  int status = 200;
  std::string contentType;
  std::string body;
  std::string allow;  // for 405: the methods the address takes
  std::vector<std::pair<std::string, std::string>> headers;  // more: Set-Cookie, Location, ...
  // A file sent as the body instead (too large to hold): removed once sent or not.
  std::string bodyFile = {};
};

enum class SubmitAction { kStore, kCheckOnly };
enum class Reply { kPage, kJson };

class RobotSite {
 public:
  using Clock = std::function<DateTime()>;
  // With `held`, a page answer holds its upload for the next step (the
  // field a refusal lacks, "submit this log", the whole list of notes).
  RobotSite(RobotSettings settings, EntryStore& store, const CountryFile& countries, const SuperCheck* superCheck,
            Clock clock, HeldUploadStore* held = nullptr);

  Answer Form(PageLanguage language) const;
  Answer Submit(const Submission& submission, SubmitAction action, Reply reply, PageLanguage language) const;
  // The upload `heldToken` holds, with the form's non-empty station fields
  // over its own (what a refusal asked for), as Submit takes it; 404 when
  // nothing is held under the token.
  Answer SubmitHeld(const std::string& heldToken, const Submission& fields, SubmitAction action, Reply reply,
                    PageLanguage language) const;
  // The whole list of a held upload's notes, as a plain-text download.
  Answer HeldNotes(const std::string& heldToken, PageLanguage language) const;
  Answer Receipt(std::string_view receiptCode, Reply reply, PageLanguage language) const;
  Answer Received(PageLanguage language) const;
  Answer ReceivedJson() const;
  Answer ReceivedCsv() const;

  // Refused requests.
  Answer NotFound(Reply reply, PageLanguage language) const;
  Answer WrongMethod(std::string_view method, std::string allow, Reply reply, PageLanguage language) const;
  Answer TooLarge(Reply reply, PageLanguage language) const;
  // A form that carries no file (an appeal, a desk form) over its `limit` of bytes.
  Answer FormTooLarge(std::size_t limit, Reply reply, PageLanguage language) const;
  Answer LengthRequired(Reply reply, PageLanguage language) const;
  Answer BadRequest(std::string_view why, Reply reply, PageLanguage language) const;
  // A request refused before it was read whole: 400, 408, 417, 431 or 503.
  Answer RequestRefused(int status, Reply reply, PageLanguage language) const;
  Answer ServerError(Reply reply, PageLanguage language) const;

  // The instant check of an upload, without storing it; with the score's
  // report as the answer `reply` in `language` shows it (its text report is
  // English, and English pages show it).
  SubmissionCheck Check(const Submission& submission, Reply reply = Reply::kPage,
                        PageLanguage language = PageLanguage::kEnglish) const;

  // True while uploads are taken, by the clock.
  bool Open() const;
  bool ResultsPublished() const;
  DateTime Now() const { return clock_(); }
  const RobotSettings& settings() const { return settings_; }

 private:
  Answer Message(int status, const char* title, std::string_view message, Reply reply, PageLanguage language) const;

  RobotSettings settings_;
  EntryStore& store_;
  const CountryFile& countries_;
  const SuperCheck* superCheck_;
  Clock clock_;
  HeldUploadStore* held_;
};

}  // namespace velmora

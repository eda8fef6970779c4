// What the committee's desk answers, request by request, without HTTP:
// sign-in and sign-out, the table of entries, one entry, and the files of
// any version. Every answer but the sign-in form needs a live session; an
// action that changes anything also needs the session's CSRF token. Without
// them the answer is 401 or 403 and nothing changes.
//
//   DeskSite desk(site, {entries, members, rulings, runs, mails, appeals}, checker, limiter, appealLimiter);
//   Answer answer = desk.Entries({.sessionToken = cookie, .clientAddress = "192.0.2.7"}, "", PageLanguage::kEnglish);
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "desk/desk_checker.h"
#include "desk/attempt_limiter.h"
#include "site/robot_pages.h"
#include "site/robot_site.h"
#include "store/appeal_store.h"
#include "store/entry_store.h"
#include "store/mail_store.h"
#include "store/member_store.h"
#include "store/ruling_store.h"
#include "store/run_store.h"

namespace velmora {

// What the desk needs of a request besides its fields.
struct DeskRequest {
  std::string sessionToken;   // the session cookie's value; "" without
  std::string clientAddress;  // whom the sign-in limit counts
  bool secure = false;        // came over TLS: the cookie is Secure
};

// A change the committee sends from an entry's page.
struct DeskChangeForm {
  std::string csrfToken;
  std::string action;    // "category", "check-log", "full-entry", "withdraw", "reinstate"
  std::string category;  // for "category"
  std::string reason;
};

// How the committee publishes a run, from the runs page.
struct DeskPublishForm {
  std::string csrfToken;
  std::string kind;          // "preliminary" or "final"
  std::string appealsUntil;  // "YYYY-MM-DD HH:MM", UTC, for "preliminary"
  bool reportsPublic = false;
};

// How the certificates look, from the runs page's form.
struct DeskLookForm {
  std::string csrfToken;
  std::string title;
  std::vector<std::string> signers;  // the form's three fields, empty ones included
  std::string logoPng;               // a new logo's bytes, or none
  bool removeLogo = false;
};

// A decision on an appeal, from the desk's appeals page.
struct DeskDecisionForm {
  std::string csrfToken;
  std::string decision;  // "upheld" or "rejected"
  std::string reason;
};

// An entrant's appeal from their report page: the form's own token, the
// QSO's key (FlaggedQsoKey), "appeal" or "withdraw", and the reason.
struct AppealForm {
  std::string formToken;
  std::string qso;
  std::string action;
  std::string reason;
};

// The stores the desk reads and changes.
struct DeskStores {
  EntryStore& entries;
  MemberStore& members;
  RulingStore& rulings;
  RunStore& runs;
  MailStore& mails;
  AppealStore& appeals;
};

// Appeals sent from one address within an hour, at most.
inline constexpr int kAppealsPerAddressHour = 30;

inline constexpr const char* kSessionCookie = "velmora_desk";
inline constexpr int kSessionHours = 12;
// Lines of the trail of sign-ins the members page shows, the newest first.
inline constexpr std::size_t kMemberEventsShown = 200;

class DeskSite {
 public:
  // `limiter` counts failed sign-ins, `appealLimiter` appeals sent, per address.
  DeskSite(const RobotSite& site, const DeskStores& stores, DeskChecker& checker, AttemptLimiter& limiter,
           AttemptLimiter& appealLimiter);

  Answer SignInForm(PageLanguage language) const;
  Answer SignIn(const DeskRequest& request, std::string_view name, std::string_view password,
                PageLanguage language) const;
  Answer SignOut(const DeskRequest& request, std::string_view csrfToken, PageLanguage language) const;
  Answer Entries(const DeskRequest& request, std::string_view filter, PageLanguage language) const;
  // `done`: the change the page returns from, confirmed on it.
  Answer Entry(const DeskRequest& request, std::string_view call, PageLanguage language,
               std::string_view done = "") const;
  // Applies one change with its reason and records it in the trail; then
  // back to the entry's page.
  Answer Change(const DeskRequest& request, std::string_view call, const DeskChangeForm& form,
                PageLanguage language) const;
  // A version's bytes exactly as received, or its Cabrillo entry: always a
  // plain-text download, never a page.
  Answer Original(const DeskRequest& request, std::string_view receiptCode, PageLanguage language) const;
  Answer EntryFile(const DeskRequest& request, std::string_view receiptCode, PageLanguage language) const;

  // The checks: the list with the one under way, starting one, a run's
  // files, and publishing a run.
  Answer Runs(const DeskRequest& request, PageLanguage language, std::string_view done = "") const;
  Answer CheckNow(const DeskRequest& request, std::string_view csrfToken, PageLanguage language) const;
  Answer RunFile(const DeskRequest& request, std::string_view runId, std::string_view name,
                 PageLanguage language) const;
  // Preliminary results need an appeals deadline after now; each
  // entrant's page stays private unless the form says otherwise.
  Answer Publish(const DeskRequest& request, std::string_view runId, const DeskPublishForm& form,
                 PageLanguage language) const;
  // A late log accepted by the committee: checked as an upload, stored as
  // the call's next version whatever the deadline, and marked a check log
  // or a full entry with the reason in the trail. `as`: "check-log" or
  // "full-entry".
  // The certificates' title, signers and logo, checked, for every
  // certificate drawn from then on; then back to the runs page.
  Answer SetLook(const DeskRequest& request, const DeskLookForm& form, PageLanguage language) const;
  Answer LateForm(const DeskRequest& request, PageLanguage language) const;
  Answer AcceptLate(const DeskRequest& request, const Submission& submission, std::string_view as,
                    std::string_view reason, std::string_view csrfToken, PageLanguage language) const;

  // The mails, and one sent again by its id (failed or sent: waiting
  // once more, its attempts counted afresh).
  Answer Mail(const DeskRequest& request, PageLanguage language, std::string_view done = "") const;
  Answer SendAgain(const DeskRequest& request, std::string_view mailId, std::string_view csrfToken,
                   PageLanguage language) const;

  // The appeals with both stations' lines, a decision on one (into the
  // entry's trail, mailed to the entrant), and every decision as the CSV
  // `velmora check --decisions` reads.
  Answer Appeals(const DeskRequest& request, PageLanguage language, std::string_view done = "") const;
  Answer Decide(const DeskRequest& request, std::string_view appealId, const DeskDecisionForm& form,
                PageLanguage language) const;
  Answer DecisionsCsv(const DeskRequest& request, PageLanguage language) const;

  // The committee's members and the trail of their accounts and sign-ins.
  Answer Members(const DeskRequest& request, PageLanguage language) const;

  // The published run's files, for everyone: "" is its results page. An
  // entrant's own files only when the committee published them too.
  Answer Published(std::string_view name, PageLanguage language) const;

  // An entrant's private report in the published results. From the receipt
  // page (its code is the entrant's own), a token of the report's own and
  // the way to it; then the report at that token, for whoever holds it.
  Answer OpenReport(std::string_view receiptCode, PageLanguage language) const;
  // `done`: the appeal the page returns from ("filed", "changed", "withdrawn").
  Answer Report(std::string_view token, PageLanguage language, std::string_view done = "") const;
  // An appeal sent, changed or withdrawn from the report at `token`, while
  // the preliminary results take appeals; then back to the report.
  Answer Appeal(std::string_view token, const AppealForm& form, const std::string& clientAddress,
                PageLanguage language) const;
  // Every certificate of run `runId` in one zip, each in the language of
  // the entrant's latest upload, for the committee: a file sent as it is
  // read, never held whole.
  Answer CertificatesZip(const DeskRequest& request, std::string_view runId, PageLanguage language) const;
  // An entrant's certificate as a PDF download, in `language`, once the
  // results are final: `file` is "FILEBASE.pdf" of the entrant's pages.
  Answer Certificate(std::string_view file, PageLanguage language) const;

 private:
  std::optional<DeskSession> SessionOf(const DeskRequest& request) const;
  // The page of `call` in the published run, as `self` serves it; a page
  // that says why when there is none.
  // With `reportToken`, the report's appeals: their forms while appeals are
  // taken, and what became of each.
  Answer EntrantReport(const std::string& call, const std::string& self, PageLanguage language,
                       std::string_view reportToken = "", std::string_view done = "") const;
  // The appeals section of `call`'s report at `reportToken`, and the way to it, added to `page`.
  void AddAppeals(const std::string& call, const Publication& publication, std::string_view reportToken,
                  std::string_view done, PageLanguage language, PublishedState& page) const;
  // The mail that tells the entrant the committee's decision on `appeal`.
  void QueueDecisionMail(const velmora::Appeal& appeal) const;
  // One mail to each entrant of `publication` with an address, through the
  // mail queue, with a report address of its own.
  void QueueResultsMails(const Publication& publication) const;
  // The session when its form carries its token; else the 401 or 403 answer.
  std::optional<Answer> RefusedAction(const DeskRequest& request, std::string_view csrfToken, PageLanguage language,
                                      DeskSession* session) const;
  Answer NotSignedIn(PageLanguage language) const;
  Answer Download(const DeskRequest& request, std::string_view receiptCode, bool original, PageLanguage language) const;

  const RobotSite& site_;
  EntryStore& entries_;
  MemberStore& members_;
  RulingStore& rulings_;
  RunStore& runs_;
  MailStore& mails_;
  AppealStore& appeals_;
  DeskChecker& checker_;
  AttemptLimiter& limiter_;
  AttemptLimiter& appealLimiter_;
  std::string dummyHash_;  // checked for an unknown name, so that it takes as long as a known one
};

}  // namespace velmora

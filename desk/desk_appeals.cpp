// Appeals: an entrant's, sent from their private report while the
// preliminary results take them, and the committee's decisions at the desk.
#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "codec/mail_address.h"
#include "codec/sha256.h"
#include "codec/token.h"
#include "contest/text_encoding.h"
#include "desk/appeal_pages.h"
#include "desk/appeal_texts.h"
#include "desk/desk_answers.h"
#include "desk/desk_site.h"
#include "desk/desk_texts.h"
#include "reports/flagged_qsos.h"
#include "reports/html_text.h"

namespace velmora {
namespace {

using Json = nlohmann::json;

// What an appeal's form carries against cross-site posts: bound to the
// report's token, which only the entrant holds (the database keeps only
// its hash), so it needs no storage of its own.
std::string AppealFormToken(std::string_view reportToken) {
  // The fixed prefix keeps this value apart from a plain SHA-256 of the token. Changing it makes
  // forms already open in browsers fail as stale.
  return Sha256Hex("velmora appeal form\n" + std::string(reportToken));
}

// Appeals are taken while the published results are preliminary and
// their deadline has not passed.
bool AppealsOpen(const Publication& publication, const std::string& nowUtc) {
  // Comparing strings compares times, because both are written from year down to second at fixed
  // width. The deadline itself is already too late: with "2030-05-10 12:00:00", a post at 11:59:59
  // is taken and one at 12:00:00 is not.
  return publication.kind == PublicationKind::kPreliminary && nowUtc < publication.appealsUntilUtc;
}

// The entrant's reason as kept: line ends as "\n", no other control
// character, no blanks at either end.
struct ReasonCheck {
  std::string reason;
  std::size_t characters = 0;
  // False for invalid UTF-8 or a forbidden control character. The reason is then left empty, so
  // callers must look at this before they test for an empty reason.
  bool text = true;
};

// Normalizes line ends first, then trims, then counts, so the limit applies to what is stored
// rather than to what was sent: " a\r\nb\r\n" becomes "a\nb", 3 characters.
ReasonCheck ReasonIn(std::string_view sent) {
  ReasonCheck check;
  if (!IsValidUtf8(sent)) {
    check.text = false;
    return check;
  }
  std::string reason;
  for (std::size_t at = 0; at < sent.size(); ++at) {
    const char c = sent[at];
    if (c == '\r') {
      reason += '\n';
      // Browsers send a form's line ends as CR LF; skipping the LF keeps each from becoming two. A
      // lone CR counts as a line end too.
      if (at + 1 < sent.size() && sent[at + 1] == '\n') ++at;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F) {
      check.text = false;
      return check;
    }
    reason += c;
  }
  const std::size_t first = reason.find_first_not_of(" \t\n");
  // Only blanks: the reason stays empty with `text` still true, which the caller reports as
  // missing. Returning here also keeps npos out of the substr below.
  if (first == std::string::npos) return check;
  reason = reason.substr(first, reason.find_last_not_of(" \t\n") - first + 1);
  // Characters, not bytes: a Russian paragraph is as long as an English one.
  check.characters = static_cast<std::size_t>(
      std::count_if(reason.begin(), reason.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  check.reason = std::move(reason);
  return check;
}

// Tested before the store is asked, so an address of any other shape ends as "no such appeal".
bool IsAppealId(std::string_view id) {
  return id.size() == 16 && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace

// Builds the section and the link to it from one state, so the two agree on whether appeals are
// open. If the run has no file of flagged QSOs the list stays empty, while the entrant's appeals
// are still passed on.
void DeskSite::AddAppeals(const std::string& call, const Publication& publication, std::string_view reportToken,
                          std::string_view done, PageLanguage language, PublishedState& page) const {
  AppealSectionState state;
  if (const std::optional<std::string> json = runs_.File(publication.runId, kFlaggedQsosFile)) {
    state.flagged = FlaggedQsosIn(*json, call, language);
  }
  state.appeals = appeals_.OfCall(call);
  state.open = AppealsOpen(publication, Second(site_.Now()));
  state.final = publication.kind == PublicationKind::kFinal;
  state.deadline = publication.appealsUntilUtc.substr(0, 16);
  state.action = "/report/" + std::string(reportToken) + "/appeal";
  state.formToken = AppealFormToken(reportToken);
  state.done = std::string(done);
  page.extra = AppealSection(state, language);
  page.lead = AppealLead(state, language);
}

// There is no sign-in: the report's token says whose appeal this is, and the call is taken from
// it, never from the form. The checks run from the sender to the content: token, form token, rate,
// publication, deadline, QSO, action, reason. The store is changed only after those that apply
// have passed, and success answers with a redirect, so reloading the page does not post again.
Answer DeskSite::Appeal(std::string_view token, const AppealForm& form, const std::string& clientAddress,
                        PageLanguage language) const {
  const std::optional<std::string> call = runs_.ReportCallOf(std::string(token));
  if (!call) return site_.NotFound(Reply::kPage, language);
  const AppealTexts& words = AppealTextsOf(language);
  const std::string reportPath = "/report/" + std::string(token);
  auto refused = [&](int status, const char* title, const std::string& why) {
    return Answer{status, kHtml, AppealRefusedPage(title, why, reportPath, language), "", {}};
  };
  // Comes before the count below, so a post without the right form token does not use up the
  // address's allowance.
  if (!SameToken(form.formToken, AppealFormToken(token))) return refused(403, words.refusedTitle, words.staleForm);
  const DateTime now = site_.Now();
  if (const std::int64_t wait = appealLimiter_.WaitSeconds(clientAddress, Seconds(now)); wait > 0) {
    // Rounds up to whole minutes, so 61 seconds read as 2 and the text never says 0; Retry-After
    // keeps the exact seconds.
    Answer answer = refused(429, words.refusedTitle, FillIn(words.tooMany, {std::to_string((wait + 59) / 60)}));
    answer.headers.emplace_back("Retry-After", std::to_string(wait));
    return answer;
  }
  // Counts withdrawals and posts refused further down as well as appeals taken.
  appealLimiter_.Count(clientAddress, Seconds(now));
  const std::optional<Publication> publication = runs_.Published();
  if (!publication) return NoResults(language);
  const std::string nowUtc = Second(now);
  if (!AppealsOpen(*publication, nowUtc)) {
    return refused(403, words.closedTitle,
                   publication->kind == PublicationKind::kFinal
                       ? std::string(words.closedFinal)
                       : FillIn(words.closed, {std::string_view(publication->appealsUntilUtc).substr(0, 16)}));
  }
  // Only a QSO that lost points in the published check, the entrant's own.
  std::optional<FlaggedQso> chosen;
  if (const std::optional<std::string> json = runs_.File(publication->runId, kFlaggedQsosFile)) {
    // The form only selects: what is stored later is the QSO read from the published run, not
    // fields sent by the browser.
    for (FlaggedQso& qso : FlaggedQsosIn(*json, *call, language)) {
      if (qso.lostPoints && FlaggedQsoKey(qso.qso) == form.qso) chosen = std::move(qso);
    }
  }
  if (!chosen) return refused(404, words.refusedTitle, words.unknownQso);
  const std::string back = reportPath + LanguageQuery(language) + "&done=";
  if (form.action == "withdraw") {
    // The store says only whether it withdrew something. When it did not, the loop below finds out
    // why: an appeal neither open nor withdrawn has been decided and gives 409; otherwise there is
    // nothing to withdraw and the answer is 400.
    if (appeals_.Withdraw(chosen->qso, nowUtc)) return SeeOther(back + "withdrawn");
    for (const velmora::Appeal& appeal : appeals_.OfCall(*call)) {
      if (FlaggedQsoKey(appeal.qso) == form.qso && appeal.state != AppealState::kOpen &&
          appeal.state != AppealState::kWithdrawn) {
        return refused(409, words.refusedTitle, words.decidedAlready);
      }
    }
    return refused(400, words.refusedTitle, words.notAppealed);
  }
  if (form.action != "appeal") return refused(400, words.refusedTitle, words.unknownQso);
  const ReasonCheck reason = ReasonIn(form.reason);
  const std::string most = std::to_string(kAppealReasonCharacters);
  if (!reason.text) return refused(400, words.refusedTitle, words.reasonNotText);
  if (reason.reason.empty()) return refused(400, words.refusedTitle, FillIn(words.reasonMissing, {most}));
  if (reason.characters > kAppealReasonCharacters) {
    return refused(400, words.refusedTitle, FillIn(words.reasonTooLong, {most, std::to_string(reason.characters)}));
  }
  velmora::Appeal appeal;
  appeal.qso = chosen->qso;
  appeal.runId = publication->runId;
  appeal.reason = reason.reason;
  // The store's own answer tells a new appeal from a changed one, and from one already decided,
  // which falls out of the switch to the 409 below.
  switch (appeals_.File(appeal, nowUtc)) {
    case AppealFiled::kFiled: return SeeOther(back + "filed");
    case AppealFiled::kChanged: return SeeOther(back + "changed");
    case AppealFiled::kDecided: break;
  }
  return refused(409, words.refusedTitle, words.decidedAlready);
}

Answer DeskSite::Appeals(const DeskRequest& request, PageLanguage language, std::string_view done) const {
  const std::optional<DeskSession> session = SessionOf(request);
  if (!session) return NotSignedIn(language);
  // Each appealed check's QSOs read once, whatever the number of appeals.
  std::map<std::string, std::map<std::string, std::vector<FlaggedQso>>> flaggedByRun;
  std::vector<AppealRow> rows;
  for (velmora::Appeal& appeal : appeals_.All()) {
    auto run = flaggedByRun.find(appeal.runId);
    // Appeals may belong to different runs, hence the map by run. A run without the file is kept
    // as an empty map, so it is not asked for again.
    if (run == flaggedByRun.end()) {
      const std::optional<std::string> json = runs_.File(appeal.runId, kFlaggedQsosFile);
      run = flaggedByRun.emplace(appeal.runId, json ? AllFlaggedQsos(*json, language)
                                                    : std::map<std::string, std::vector<FlaggedQso>>())
                .first;
    }
    // The appeal is moved away here, so the lookup by its runId has to come first and later lines
    // read row.appeal.
    AppealRow row{std::move(appeal), std::nullopt};
    if (const auto qsos = run->second.find(row.appeal.qso.call); qsos != run->second.end()) {
      for (const FlaggedQso& qso : qsos->second) {
        if (FlaggedQsoKey(qso.qso) == FlaggedQsoKey(row.appeal.qso)) row.flagged = qso;
      }
    }
    rows.push_back(std::move(row));
  }
  return {200, kHtml, AppealsPage(rows, *session, language, done), "", {}};
}

Answer DeskSite::Decide(const DeskRequest& request, std::string_view appealId, const DeskDecisionForm& form,
                        PageLanguage language) const {
  DeskSession session;
  // Must come first: it also fills the session, whose member is recorded with the decision.
  if (std::optional<Answer> refused = RefusedAction(request, form.csrfToken, language, &session)) return *refused;
  const AppealTexts& words = AppealTextsOf(language);
  const DeskTexts& desk = DeskTextsOf(language);
  const std::optional<std::string> reason = ReasonOf(form.reason);
  if ((form.decision != "upheld" && form.decision != "rejected") || !reason) {
    return {400, kHtml, MessagePage(desk.badChangeTitle, words.needsDecision, language), "", {}};
  }
  const std::optional<velmora::Appeal> decided =
      IsAppealId(appealId) ? appeals_.Decide(std::string(appealId), form.decision == "upheld", *reason, session.member,
                                             Second(site_.Now()))
                           : std::nullopt;
  // A malformed id and a decision the store did not make both end here, so mail is queued only for
  // a decision that was stored.
  if (!decided) return {404, kHtml, MessagePage(words.deskTitle, words.noSuchAppeal, language), "", {}};
  QueueDecisionMail(*decided);
  return SeeOther("/desk/appeals" + LanguageQuery(language) + "&done=decided");
}

Answer DeskSite::DecisionsCsv(const DeskRequest& request, PageLanguage language) const {
  if (!SessionOf(request)) return NotSignedIn(language);
  std::string csv = CommitteeDecisionsHeader();
  for (const CommitteeDecision& decision : appeals_.Decisions()) csv += CommitteeDecisionRow(decision);
  Answer answer{200, "text/csv; charset=utf-8", std::move(csv), "", {}};
  answer.headers.emplace_back("Content-Disposition", "attachment; filename=\"decisions.csv\"");
  return answer;
}

void DeskSite::QueueDecisionMail(const velmora::Appeal& appeal) const {
  // It goes where the latest version's receipt went, in its language.
  const std::vector<StoredEntry> versions = entries_.Versions(appeal.qso.call);
  // Without a usable address no mail goes out, but the decision stands, since the caller has
  // already stored it.
  if (versions.empty() || !IsMailAddress(versions.back().email)) return;
  const StoredEntry& latest = versions.back();
  const std::string now = Second(site_.Now());
  std::string stamp;
  // Keeps the digits alone: "2030-05-10 12:00:05" becomes "20300510120005".
  for (const char c : now) {
    if (c >= '0' && c <= '9') stamp += c;
  }
  // Decided twice within a second (a double click), each decision keeps a mail of its own.
  const std::string mailId = latest.receiptCode + "-D" + appeal.appealId.substr(0, 8) + stamp + "-" +
                             RandomToken().substr(0, 6);
  // The report link needs a newly issued token, because an earlier one cannot be read back from
  // its hash.
  Json facts = {{"mailId", mailId},
                {"call", appeal.qso.call},
                {"qso", appeal.qso.partner + " " + appeal.qso.band + " " + appeal.qso.mode + " " + appeal.qso.time},
                {"upheld", appeal.state == AppealState::kUpheld},
                {"reason", appeal.decisionReason},
                {"report", "/report/" + runs_.IssueReportToken(appeal.qso.call, now)}};
  // The replace handler puts U+FFFD in place of invalid UTF-8, where the default would throw after
  // the decision was already stored.
  mails_.QueueResults({{mailId, "decision", latest.receiptCode, latest.email,
                        latest.language.empty() ? "en" : latest.language,
                        facts.dump(-1, ' ', false, Json::error_handler_t::replace)}},
                      now);
  // Called after the mail is in the queue, so whoever is told can find it there; the callback may
  // be unset.
  if (site_.settings().mailQueued) site_.settings().mailQueued();
}

}  // namespace velmora

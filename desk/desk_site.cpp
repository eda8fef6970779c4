/*
 * Answers the committee's requests at the desk, from signing in to rulings, checks, publishing,
 * late logs and resent mail. Pages that only read ask SessionOf for a live session and show the
 * sign-in page without one. Forms that change something go through RefusedAction first, which also
 * compares the CSRF token and hands back the session whose member is recorded with the change.
 * Input is validated before any store is written. A ruling, check, publication, look, late log or
 * resend then ends in a redirect whose `done` value names it, so reloading the page does not
 * repeat the change.
 */
#include "desk/desk_site.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "certificate/certificate.h"
#include "certificate/certificate_facts.h"
#include "codec/mail_address.h"
#include "codec/sha256.h"
#include "codec/token.h"
#include "contest/ascii.h"
#include "contest/entry_categories.h"
#include "contest/text_encoding.h"
#include "desk/desk_answers.h"
#include "desk/desk_pages.h"
#include "desk/desk_texts.h"
#include "desk/password.h"
#include "logs/qso_fields.h"
#include "reports/html_text.h"
#include "reports/page_texts.h"
#include "reports/results_page.h"
#include "site/robot_pages.h"
#include "site/robot_texts.h"
#include "store/receipt_code.h"

namespace velmora {
namespace {

using Json = nlohmann::json;

// The appeals deadline the publish form suggests: two weeks, as contests give.
constexpr int kSuggestedAppealDays = 14;

// `days` counts in fractions, so 6 hours add 0.25; dividing by 24.0 keeps the part that integer
// division would drop.
DateTime HoursLater(DateTime time, int hours) {
  time.days += hours / 24.0;
  return time;
}

// The extension of the format the robot read, whatever the uploader called
// the file: a name it chose (".hta", ".html", ".exe") would tell the
// committee's computer to run or render the bytes.
std::string ExtensionOf(std::string_view format) {
  // An unknown or empty format falls through to ".log", so the result is one of three fixed
  // strings and never text from the upload.
  if (format == "ADIF") return ".adi";
  if (format == "ADX") return ".adx";
  return ".log";
}

}  // namespace

// The dummy hash is made once from a random password that is not kept; SignIn compares against it
// when the name is unknown.
DeskSite::DeskSite(const RobotSite& site, const DeskStores& stores, DeskChecker& checker, AttemptLimiter& limiter,
                   AttemptLimiter& appealLimiter)
    : site_(site), entries_(stores.entries), members_(stores.members), rulings_(stores.rulings), runs_(stores.runs),
      mails_(stores.mails), appeals_(stores.appeals), checker_(checker), limiter_(limiter),
      appealLimiter_(appealLimiter),
      dummyHash_(HashPassword(RandomToken())) {}

// Tokens are filed under their SHA-256, as SignIn does, so the store is asked by hash and not by
// the cookie's own value. Anything but 64 characters is turned away unhashed, which means
// RandomToken has to keep producing that length.
std::optional<DeskSession> DeskSite::SessionOf(const DeskRequest& request) const {
  if (request.sessionToken.size() != 64) return std::nullopt;
  return members_.SessionOf(Sha256Hex(request.sessionToken), Second(site_.Now()));
}

// An empty result means go on, and only then is `*session` filled. Callers must return the answer
// when there is one, before they touch a store. The session comes first because the form's token
// is compared with the one kept in it.
std::optional<Answer> DeskSite::RefusedAction(const DeskRequest& request, std::string_view csrfToken,
                                              PageLanguage language, DeskSession* session) const {
  const std::optional<DeskSession> live = SessionOf(request);
  if (!live) return NotSignedIn(language);
  if (!SameToken(csrfToken, live->csrfToken)) {
    const DeskTexts& words = DeskTextsOf(language);
    return Answer{403, kHtml, MessagePage(words.staleFormTitle, words.staleForm, language), "", {}};
  }
  *session = *live;
  return std::nullopt;
}

// The sign-in page is itself the 401 answer, with no redirect, so the requested address stays in
// the browser.
Answer DeskSite::NotSignedIn(PageLanguage language) const {
  return {401, kHtml, SignInPage(DeskTextsOf(language).notSignedIn, language), "", {}};
}

Answer DeskSite::SignInForm(PageLanguage language) const { return {200, kHtml, SignInPage("", language), "", {}}; }

// Checks the wait for the client's address before the password, so a blocked address costs no
// hashing. Failures are counted by address, not by name, and a successful sign-in clears the
// count.
Answer DeskSite::SignIn(const DeskRequest& request, std::string_view name, std::string_view password,
                        PageLanguage language) const {
  const DeskTexts& words = DeskTextsOf(language);
  const std::int64_t now = Seconds(site_.Now());
  if (const std::int64_t wait = limiter_.WaitSeconds(request.clientAddress, now); wait > 0) {
    // Rounds up to whole minutes: 61 seconds give (61 + 59) / 60 = 2, and 1 second gives 1, so the
    // page never says 0. Retry-After carries the exact seconds.
    const std::string minutes = std::to_string((wait + 59) / 60);
    Answer refused{429, kHtml, SignInPage(FillIn(words.tooManyAttempts, {minutes}), language), "", {}};
    refused.headers.emplace_back("Retry-After", std::to_string(wait));
    return refused;
  }
  const std::optional<std::string> hash = members_.PasswordHashOf(std::string(name));
  // The order matters: PasswordMatches runs for unknown names too, against the dummy hash, so the
  // time taken does not tell whether a name exists. Testing has_value first would skip the
  // hashing. The test is still needed, so that a match with the dummy signs nobody in.
  const bool matches = PasswordMatches(hash ? *hash : dummyHash_, password) && hash.has_value();
  if (!matches) {
    limiter_.Count(request.clientAddress, now);
    // An unknown name may be a password typed in the wrong field: not kept.
    members_.Note({Second(site_.Now()), hash ? std::string(name) : std::string("?"), "sign-in refused",
                   request.clientAddress});
    return {401, kHtml, SignInPage(words.wrongPassword, language), "", {}};
  }
  members_.Note({Second(site_.Now()), std::string(name), "signed in", request.clientAddress});
  limiter_.Clear(request.clientAddress);
  const std::string token = RandomToken();
  const DateTime expires = HoursLater(site_.Now(), kSessionHours);
  // The browser gets the token and the store only its hash. The second random token is the
  // session's CSRF token, which RefusedAction later compares with the one in the form.
  members_.StartSession(Sha256Hex(token), {std::string(name), RandomToken()}, Second(site_.Now()), Second(expires));
  Answer signedIn = SeeOther("/desk" + LanguageQuery(language));
  // Max-Age comes from the same kSessionHours as the stored expiry, so the two end together.
  // Path=/desk keeps the cookie off the public pages, and HttpOnly keeps it from scripts. Secure
  // is added only for a secure request, since over plain HTTP a browser may refuse such a cookie.
  signedIn.headers.emplace_back(
      "Set-Cookie", std::string(kSessionCookie) + "=" + token + "; Path=/desk; Max-Age=" +
                        std::to_string(kSessionHours * 3600) + "; HttpOnly; SameSite=Strict" +
                        (request.secure ? "; Secure" : ""));
  return signedIn;
}

// Needs the CSRF token like any other change, so another site cannot sign a member out. The stored
// session is ended first; from then on the token is of no use even if the browser keeps the
// cookie.
Answer DeskSite::SignOut(const DeskRequest& request, std::string_view csrfToken, PageLanguage language) const {
  DeskSession session;
  if (std::optional<Answer> refused = RefusedAction(request, csrfToken, language, &session)) return *refused;
  members_.EndSession(Sha256Hex(request.sessionToken));
  members_.Note({Second(site_.Now()), session.member, "signed out", request.clientAddress});
  Answer out = SeeOther("/desk/sign-in" + LanguageQuery(language));
  // A browser replaces a cookie only when name and path agree, so both must stay as SignIn sets
  // them; Max-Age=0 makes it drop the cookie.
  out.headers.emplace_back("Set-Cookie", std::string(kSessionCookie) +
                                             "=; Path=/desk; Max-Age=0; HttpOnly; SameSite=Strict" +
                                             (request.secure ? "; Secure" : ""));
  return out;
}

Answer DeskSite::Entries(const DeskRequest& request, std::string_view filter, PageLanguage language) const {
  const std::optional<DeskSession> session = SessionOf(request);
  if (!session) return NotSignedIn(language);
  return {200, kHtml, EntriesPage(entries_.Latest(), rulings_.Rulings(), filter, *session, language), "", {}};
}

// Shows all versions of one call, but the ruling and its trail belong to the call as a whole. The
// check is run afresh at each view, on the latest version only.
Answer DeskSite::Entry(const DeskRequest& request, std::string_view call, PageLanguage language,
                       std::string_view done) const {
  const std::optional<DeskSession> session = SessionOf(request);
  if (!session) return NotSignedIn(language);
  const std::vector<StoredEntry> versions = entries_.Versions(std::string(call));
  if (versions.empty()) {
    const DeskTexts& words = DeskTextsOf(language);
    return {404, kHtml, MessagePage(FillIn(words.entryTitle, {call}), FillIn(words.noSuchEntry, {call}), language), "",
            {}};
  }
  // The check of the entry as the committee reads it: its Cabrillo file.
  Submission latest;
  // Versions come oldest first, so back() is the latest. If its bytes cannot be read, an empty
  // file is checked and the page still opens.
  latest.file = entries_.CabrilloBytes(versions.back().receiptCode).value_or("");
  latest.fileName = versions.back().call + ".log";
  // The call as stored, not as typed in the address, is used to look up the ruling and trail.
  const std::string name = versions.back().call;
  return {200, kHtml,
          EntryPage(versions, rulings_.RulingOf(name), rulings_.Trail(name), site_.Check(latest), *session, language,
                    done),
          "", {}};
}

// Turns the form into one RulingChange and files it under the member's name. An unknown action, an
// unknown category and a missing reason are refused in that order, before the ruling store is
// asked.
Answer DeskSite::Change(const DeskRequest& request, std::string_view call, const DeskChangeForm& form,
                        PageLanguage language) const {
  DeskSession session;
  if (std::optional<Answer> refusedAction = RefusedAction(request, form.csrfToken, language, &session)) {
    return *refusedAction;
  }
  const DeskTexts& words = DeskTextsOf(language);
  auto refused = [&](const char* why) {
    return Answer{400, kHtml, MessagePage(words.badChangeTitle, why, language), "", {}};
  };
  std::optional<RulingChange> change;
  // Worked out for every action, though only "category" uses it. An unknown category becomes an
  // empty string for the moment and is refused below, before it can be stored.
  const std::optional<std::string> category = EntryCategoryOf(form.category);
  if (form.action == "category") change = RulingChange{RulingKind::kCategory, category.value_or("")};
  if (form.action == "check-log") change = RulingChange{RulingKind::kCheckLog, ""};
  if (form.action == "full-entry") change = RulingChange{RulingKind::kFullEntry, ""};
  if (form.action == "withdraw") change = RulingChange{RulingKind::kWithdraw, ""};
  if (form.action == "reinstate") change = RulingChange{RulingKind::kReinstate, ""};
  if (!change) return refused(words.unknownChange);
  if (change->kind == RulingKind::kCategory && !category) return refused(words.unknownCategory);
  const std::optional<std::string> reason = ReasonOf(form.reason);
  if (!reason) return refused(words.needsReason);
  // A false result is answered as a call without an entry.
  if (!rulings_.Change(std::string(call), *change, session.member, *reason, Second(site_.Now()))) {
    return {404, kHtml, MessagePage(FillIn(words.entryTitle, {call}), FillIn(words.noSuchEntry, {call}), language), "",
            {}};
  }
  // The action can go into the address unescaped because only the five words above get this far.
  // "&done=" relies on LanguageQuery having already begun the query.
  return SeeOther("/desk/entry/" + UrlPathOf(call) + LanguageQuery(language) + "&done=" + form.action);
}

// Serves both Original and EntryFile; `original` chooses between the uploaded bytes and the
// Cabrillo entry. A malformed code, an unknown one and missing bytes give the same 404.
Answer DeskSite::Download(const DeskRequest& request, std::string_view receiptCode, bool original,
                          PageLanguage language) const {
  if (!SessionOf(request)) return NotSignedIn(language);
  const std::optional<StoredEntry> entry =
      IsReceiptCode(receiptCode) ? entries_.Receipt(std::string(receiptCode)) : std::nullopt;
  const std::optional<std::string> bytes = !entry ? std::nullopt
                                           : original ? entries_.OriginalBytes(entry->receiptCode)
                                                      : entries_.CabrilloBytes(entry->receiptCode);
  if (!bytes) return site_.NotFound(Reply::kPage, language);
  // The second version of a log read as ADIF is saved as "-v2.adi" after the call, and its
  // Cabrillo entry as "-v2.cbr".
  const std::string name = SafeFileName(entry->call) + "-v" + std::to_string(entry->version) +
                           (original ? ExtensionOf(entry->logFormat) : std::string(".cbr"));
  // No charset: the bytes are the entrant's, in whatever code page they came.
  Answer file{200, "text/plain", *bytes, "", {}};
  // Sent as an attachment, so the browser saves the entrant's bytes and does not display them on
  // the desk's own site.
  file.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + name + "\"");
  return file;
}

Answer DeskSite::Original(const DeskRequest& request, std::string_view receiptCode, PageLanguage language) const {
  return Download(request, receiptCode, true, language);
}

Answer DeskSite::EntryFile(const DeskRequest& request, std::string_view receiptCode, PageLanguage language) const {
  return Download(request, receiptCode, false, language);
}

Answer DeskSite::Runs(const DeskRequest& request, PageLanguage language, std::string_view done) const {
  const std::optional<DeskSession> session = SessionOf(request);
  if (!session) return NotSignedIn(language);
  // Read once, so the page and the Refresh header below agree about whether a check is under way.
  const CheckProgress progress = checker_.Progress();
  DateTime suggested = site_.Now();
  suggested.days += kSuggestedAppealDays;
  Answer page{200, kHtml,
              RunsPage(runs_.Runs(), progress, runs_.Published(), suggested.Format("%Y-%m-%d %H:%M"), runs_.Look(),
                       *session, language, done),
              "", {}};
  // The page follows a run under way without a script.
  if (progress.running) page.headers.emplace_back("Refresh", "2");
  return page;
}

// Answers without waiting for the check to finish: the redirect leads to the runs page, which
// follows its progress. When Start declines, the member gets a 409 with the busy message.
Answer DeskSite::CheckNow(const DeskRequest& request, std::string_view csrfToken, PageLanguage language) const {
  DeskSession session;
  if (std::optional<Answer> refused = RefusedAction(request, csrfToken, language, &session)) return *refused;
  if (!checker_.Start(session.member)) {
    const DeskTexts& words = DeskTextsOf(language);
    return {409, kHtml, MessagePage(words.busyTitle, words.busy, language), "", {}};
  }
  return SeeOther("/desk/runs" + LanguageQuery(language) + "&done=check");
}

// Gives members the files of any run by its id, published or not, and without the wrapping that
// Published puts around HTML pages.
Answer DeskSite::RunFile(const DeskRequest& request, std::string_view runId, std::string_view name,
                         PageLanguage language) const {
  if (!SessionOf(request)) return NotSignedIn(language);
  const std::optional<std::string> bytes = RunFileIn(runs_, std::string(runId), name, language);
  if (!bytes) return site_.NotFound(Reply::kPage, language);
  return {200, ContentTypeOf(name), *bytes, "", {}};
}

// Makes a run the published one, as preliminary with an appeals deadline or as final without one.
Answer DeskSite::Publish(const DeskRequest& request, std::string_view runId, const DeskPublishForm& form,
                         PageLanguage language) const {
  DeskSession session;
  if (std::optional<Answer> refused = RefusedAction(request, form.csrfToken, language, &session)) return *refused;
  const DeskTexts& words = DeskTextsOf(language);
  // Starts out as final with an empty deadline; the preliminary branch overwrites both, and any
  // other kind is refused before the store is reached.
  Publication publication{std::string(runId), PublicationKind::kFinal, "", form.reportsPublic, Second(site_.Now()),
                          session.member};
  if (form.kind == "preliminary") {
    const std::optional<DateTime> until = MinuteOf(form.appealsUntil);
    // The deadline must lie after the present moment; one exactly equal to it is refused too.
    if (!until || until->days <= site_.Now().days) {
      return {400, kHtml, MessagePage(words.badPublishTitle, words.badAppealsUntil, language), "", {}};
    }
    publication.kind = PublicationKind::kPreliminary;
    publication.appealsUntilUtc = Second(*until);
  } else if (form.kind != "final") {
    return {400, kHtml, MessagePage(words.badPublishTitle, words.unknownKind, language), "", {}};
  }
  if (!runs_.Publish(publication)) return site_.NotFound(Reply::kPage, language);
  // Mails are queued only after the run is published, so a refused run id never sends anyone a
  // link to its report.
  if (site_.settings().mailReceipts) QueueResultsMails(publication);
  return SeeOther("/desk/runs" + LanguageQuery(language) + "&done=publish");
}

// Changes the certificates' title, signers and logo together. It starts from the stored look so
// that a form without a new logo keeps the old one, and nothing is saved unless every part passes.
Answer DeskSite::SetLook(const DeskRequest& request, const DeskLookForm& form, PageLanguage language) const {
  DeskSession session;
  if (std::optional<Answer> refused = RefusedAction(request, form.csrfToken, language, &session)) return *refused;
  const DeskTexts& words = DeskTextsOf(language);
  // The limit counts bytes, not characters. The cast is needed where char is signed: the UTF-8
  // byte 0xC3 would be -61 there, below 0x20, and an accented letter would be taken for a control
  // character.
  auto oneLine = [](std::string_view text, std::size_t most) {
    return text.size() <= most && IsValidUtf8(text) && std::none_of(text.begin(), text.end(), [](char c) {
             return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
           });
  };
  CertificateLook look = runs_.Look();
  look.title = std::string(Trimmed(form.title, " \t"));
  look.signers.clear();
  bool readable = oneLine(look.title, 200);
  // Blank fields are skipped, so of four fields with one empty, three signers remain and pass the
  // limit. One bad name makes the whole form unreadable.
  for (const std::string& signer : form.signers) {
    const std::string name(Trimmed(signer, " \t"));
    readable = readable && oneLine(name, 100);
    if (!name.empty()) look.signers.push_back(name);
  }
  if (!readable || look.signers.size() > 3) {
    return {400, kHtml, MessagePage(words.badLookTitle, words.badLookText, language), "", {}};
  }
  // A new logo wins over the remove box when both are sent; with neither, the stored logo stays.
  if (!form.logoPng.empty()) {
    if (!UsableLogo(form.logoPng)) return {400, kHtml, MessagePage(words.badLookTitle, words.badLogo, language), "", {}};
    look.logoPng = form.logoPng;
  } else if (form.removeLogo) {
    look.logoPng.clear();
  }
  runs_.SetLook(look, session.member, Second(site_.Now()));
  return SeeOther("/desk/runs" + LanguageQuery(language) + "&done=look");
}

Answer DeskSite::LateForm(const DeskRequest& request, PageLanguage language) const {
  const std::optional<DeskSession> session = SessionOf(request);
  if (!session) return NotSignedIn(language);
  return {200, kHtml, LatePage(*session, language), "", {}};
}

// Takes a log on a member's word, but it must still pass the same site check; a log that fails
// gets a 422 with the check's findings, and nothing is stored.
Answer DeskSite::AcceptLate(const DeskRequest& request, const Submission& submission, std::string_view as,
                            std::string_view reasonText, std::string_view csrfToken, PageLanguage language) const {
  DeskSession session;
  if (std::optional<Answer> refused = RefusedAction(request, csrfToken, language, &session)) return *refused;
  const DeskTexts& words = DeskTextsOf(language);
  const std::optional<std::string> reason = ReasonOf(reasonText);
  if (as != "check-log" && as != "full-entry") {
    return {400, kHtml, MessagePage(words.badChangeTitle, words.unknownChange, language), "", {}};
  }
  if (!reason) return {400, kHtml, MessagePage(words.badChangeTitle, words.needsReason, language), "", {}};
  const SubmissionCheck check = site_.Check(submission);
  if (!check.Accepted()) return {422, kHtml, CheckPage(check, std::nullopt, {}, language), "", {}};
  // Stored before the ruling, because the trail text needs the version number and Change finds no
  // entry for a call that has none. The ruling holds for the call, not just for this version.
  const StoredEntry stored = entries_.Store(check.entry, Second(site_.Now()));
  const RulingChange change{as == "check-log" ? RulingKind::kCheckLog : RulingKind::kFullEntry, ""};
  // Stored in the trail's one form; the desk words it in each reader's language.
  rulings_.Change(stored.call, change, session.member,
                  "late log, version " + std::to_string(stored.version) + ": " + *reason, Second(site_.Now()));
  return SeeOther("/desk/entry/" + UrlPathOf(stored.call) + LanguageQuery(language) + "&done=late");
}

Answer DeskSite::Mail(const DeskRequest& request, PageLanguage language, std::string_view done) const {
  const std::optional<DeskSession> session = SessionOf(request);
  if (!session) return NotSignedIn(language);
  return {200, kHtml, MailPage(mails_.All(), site_.settings().mailReceipts, *session, language, done), "", {}};
}

Answer DeskSite::SendAgain(const DeskRequest& request, std::string_view mailId, std::string_view csrfToken,
                           PageLanguage language) const {
  DeskSession session;
  if (std::optional<Answer> refused = RefusedAction(request, csrfToken, language, &session)) return *refused;
  // A mail's id starts with its version's receipt code: a receipt's is that
  // code, a new-version note's and a results mail's carry a suffix.
  constexpr std::size_t kCodeLength = 19;
  // substr from 0 does not throw on a short id; it returns what there is, which then has to pass
  // as a receipt code. The store is asked only when the shape is right, and its refusal gives the
  // same 404.
  if (!IsReceiptCode(mailId.substr(0, kCodeLength)) || mailId.size() > 64 ||
      !mails_.SendAgain(std::string(mailId), Second(site_.Now()))) {
    return site_.NotFound(Reply::kPage, language);
  }
  // Told only after the mail is queued again, so the sender finds it waiting.
  if (site_.settings().mailQueued) site_.settings().mailQueued();
  return SeeOther("/desk/mail" + LanguageQuery(language) + "&done=send-again");
}

// Lists all members but only as many of their events as kMemberEventsShown allows, so a long trail
// does not swell the page.
Answer DeskSite::Members(const DeskRequest& request, PageLanguage language) const {
  const std::optional<DeskSession> session = SessionOf(request);
  if (!session) return NotSignedIn(language);
  return {200, kHtml, MembersPage(members_.Members(), members_.Events(kMemberEventsShown), *session, language), "",
          {}};
}

}  // namespace velmora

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

constexpr const char* kHtml = "text/html; charset=utf-8";

std::string Second(const DateTime& time) { return time.Format("%Y-%m-%d %H:%M:%S"); }

// The appeals deadline the publish form suggests: two weeks, as contests give.
constexpr int kSuggestedAppealDays = 14;

std::int64_t Seconds(const DateTime& time) { return std::llround(time.days * 86400.0); }

DateTime HoursLater(DateTime time, int hours) {
  time.days += hours / 24.0;
  return time;
}

// A file name a browser saves safely: letters, digits and . - _ only.
std::string SafeFileName(std::string_view name) {
  std::string safe;
  for (const char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    safe += plain ? c : '_';
  }
  return safe;
}

// The extension of the format the robot read, whatever the uploader called
// the file: a name it chose (".hta", ".html", ".exe") would tell the
// committee's computer to run or render the bytes.
std::string ExtensionOf(std::string_view format) {
  if (format == "ADIF") return ".adi";
  if (format == "ADX") return ".adx";
  return ".log";
}

// "YYYY-MM-DD HH:MM" as the desk's forms take a UTC time; nothing for any other text.
std::optional<DateTime> MinuteOf(std::string_view text) {
  const std::string trimmed(Trimmed(text, " \t"));
  if (trimmed.size() != 16 || trimmed[10] != ' ' || trimmed[13] != ':') return std::nullopt;
  return UtcTime(std::string_view(trimmed).substr(0, 10), std::string_view(trimmed).substr(11));
}

// The files of a published run everyone may read whatever the committee
// chose: the results table and its data. Each entrant's pages and reports
// are theirs.
bool IsResultsFile(std::string_view name) {
  return name == kResultsPageName || name == "results.csv" || name == "results.json";
}

// A file of run `runId`; a page in the visitor's language, as the run keeps
// both (the other language's pages in a folder named by its code).
std::optional<std::string> RunFileIn(RunStore& runs, const std::string& runId, std::string_view name,
                                     PageLanguage language) {
  std::optional<std::string> bytes;
  if (language == PageLanguage::kRussian && name.ends_with(".html")) {
    bytes = runs.File(runId, std::string(TextsOf(language).languageCode) + "/" + std::string(name));
  }
  if (!bytes) bytes = runs.File(runId, std::string(name));
  return bytes;
}

// How `publication` is out, for the note above its pages.
PublishedState StateOf(const Publication& publication) {
  PublishedState state;
  state.preliminary = publication.kind == PublicationKind::kPreliminary;
  state.appealsUntilUtc = publication.appealsUntilUtc.substr(0, 16);
  state.certificates = !state.preliminary;
  return state;
}

// The page for an address of the results while none are published.
Answer NoResults(PageLanguage language) {
  const DeskTexts& words = DeskTextsOf(language);
  return {404, kHtml, MessagePage(words.noResultsTitle, words.noResults, language), "", {}};
}

// A change's reason: one line of 1 to 500 bytes, trimmed; nothing when it is none.
std::optional<std::string> ReasonOf(std::string_view text) {
  const std::string reason(Trimmed(text, " \t"));
  const bool oneLine = std::none_of(reason.begin(), reason.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  if (reason.empty() || reason.size() > 500 || !oneLine) return std::nullopt;
  return reason;
}

std::string ContentTypeOf(std::string_view name) {
  if (name.ends_with(".html")) return "text/html; charset=utf-8";
  if (name.ends_with(".csv")) return "text/csv; charset=utf-8";
  if (name.ends_with(".json")) return "application/json; charset=utf-8";
  return "text/plain; charset=utf-8";
}

Answer SeeOther(std::string location) {
  Answer answer{303, kHtml, "", "", {}};
  answer.headers.emplace_back("Location", std::move(location));
  return answer;
}

}  // namespace

DeskSite::DeskSite(const RobotSite& site, EntryStore& entries, MemberStore& members, RulingStore& rulings,
                   RunStore& runs, MailStore& mails, DeskChecker& checker, SignInLimiter& limiter)
    : site_(site), entries_(entries), members_(members), rulings_(rulings), runs_(runs), mails_(mails),
      checker_(checker),
      limiter_(limiter),
      dummyHash_(HashPassword(RandomToken())) {}

std::optional<DeskSession> DeskSite::SessionOf(const DeskRequest& request) const {
  if (request.sessionToken.size() != 64) return std::nullopt;
  return members_.SessionOf(Sha256Hex(request.sessionToken), Second(site_.Now()));
}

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

Answer DeskSite::NotSignedIn(PageLanguage language) const {
  return {401, kHtml, SignInPage(DeskTextsOf(language).notSignedIn, language), "", {}};
}

Answer DeskSite::SignInForm(PageLanguage language) const { return {200, kHtml, SignInPage("", language), "", {}}; }

Answer DeskSite::SignIn(const DeskRequest& request, std::string_view name, std::string_view password,
                        PageLanguage language) const {
  const DeskTexts& words = DeskTextsOf(language);
  const std::int64_t now = Seconds(site_.Now());
  if (const std::int64_t wait = limiter_.WaitSeconds(request.clientAddress, now); wait > 0) {
    const std::string minutes = std::to_string((wait + 59) / 60);
    Answer refused{429, kHtml, SignInPage(FillIn(words.tooManyAttempts, {minutes}), language), "", {}};
    refused.headers.emplace_back("Retry-After", std::to_string(wait));
    return refused;
  }
  const std::optional<std::string> hash = members_.PasswordHashOf(std::string(name));
  const bool matches = PasswordMatches(hash ? *hash : dummyHash_, password) && hash.has_value();
  if (!matches) {
    limiter_.Failed(request.clientAddress, now);
    // An unknown name may be a password typed in the wrong field: not kept.
    members_.Note({Second(site_.Now()), hash ? std::string(name) : std::string("?"), "sign-in refused",
                   request.clientAddress});
    return {401, kHtml, SignInPage(words.wrongPassword, language), "", {}};
  }
  members_.Note({Second(site_.Now()), std::string(name), "signed in", request.clientAddress});
  limiter_.Succeeded(request.clientAddress);
  const std::string token = RandomToken();
  const DateTime expires = HoursLater(site_.Now(), kSessionHours);
  members_.StartSession(Sha256Hex(token), {std::string(name), RandomToken()}, Second(site_.Now()), Second(expires));
  Answer signedIn = SeeOther("/desk" + LanguageQuery(language));
  signedIn.headers.emplace_back(
      "Set-Cookie", std::string(kSessionCookie) + "=" + token + "; Path=/desk; Max-Age=" +
                        std::to_string(kSessionHours * 3600) + "; HttpOnly; SameSite=Strict" +
                        (request.secure ? "; Secure" : ""));
  return signedIn;
}

Answer DeskSite::SignOut(const DeskRequest& request, std::string_view csrfToken, PageLanguage language) const {
  DeskSession session;
  if (std::optional<Answer> refused = RefusedAction(request, csrfToken, language, &session)) return *refused;
  members_.EndSession(Sha256Hex(request.sessionToken));
  members_.Note({Second(site_.Now()), session.member, "signed out", request.clientAddress});
  Answer out = SeeOther("/desk/sign-in" + LanguageQuery(language));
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
  latest.file = entries_.CabrilloBytes(versions.back().receiptCode).value_or("");
  latest.fileName = versions.back().call + ".log";
  const std::string name = versions.back().call;
  return {200, kHtml,
          EntryPage(versions, rulings_.RulingOf(name), rulings_.Trail(name), site_.Check(latest), *session, language,
                    done),
          "", {}};
}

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
  if (!rulings_.Change(std::string(call), *change, session.member, *reason, Second(site_.Now()))) {
    return {404, kHtml, MessagePage(FillIn(words.entryTitle, {call}), FillIn(words.noSuchEntry, {call}), language), "",
            {}};
  }
  return SeeOther("/desk/entry/" + UrlPathOf(call) + LanguageQuery(language) + "&done=" + form.action);
}

Answer DeskSite::Download(const DeskRequest& request, std::string_view receiptCode, bool original,
                          PageLanguage language) const {
  if (!SessionOf(request)) return NotSignedIn(language);
  const std::optional<StoredEntry> entry =
      IsReceiptCode(receiptCode) ? entries_.Receipt(std::string(receiptCode)) : std::nullopt;
  const std::optional<std::string> bytes = !entry ? std::nullopt
                                           : original ? entries_.OriginalBytes(entry->receiptCode)
                                                      : entries_.CabrilloBytes(entry->receiptCode);
  if (!bytes) return site_.NotFound(Reply::kPage, language);
  const std::string name = SafeFileName(entry->call) + "-v" + std::to_string(entry->version) +
                           (original ? ExtensionOf(entry->logFormat) : std::string(".cbr"));
  // No charset: the bytes are the entrant's, in whatever code page they came.
  Answer file{200, "text/plain", *bytes, "", {}};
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

Answer DeskSite::CheckNow(const DeskRequest& request, std::string_view csrfToken, PageLanguage language) const {
  DeskSession session;
  if (std::optional<Answer> refused = RefusedAction(request, csrfToken, language, &session)) return *refused;
  if (!checker_.Start(session.member)) {
    const DeskTexts& words = DeskTextsOf(language);
    return {409, kHtml, MessagePage(words.busyTitle, words.busy, language), "", {}};
  }
  return SeeOther("/desk/runs" + LanguageQuery(language) + "&done=check");
}

Answer DeskSite::RunFile(const DeskRequest& request, std::string_view runId, std::string_view name,
                         PageLanguage language) const {
  if (!SessionOf(request)) return NotSignedIn(language);
  const std::optional<std::string> bytes = RunFileIn(runs_, std::string(runId), name, language);
  if (!bytes) return site_.NotFound(Reply::kPage, language);
  return {200, ContentTypeOf(name), *bytes, "", {}};
}

Answer DeskSite::Publish(const DeskRequest& request, std::string_view runId, const DeskPublishForm& form,
                         PageLanguage language) const {
  DeskSession session;
  if (std::optional<Answer> refused = RefusedAction(request, form.csrfToken, language, &session)) return *refused;
  const DeskTexts& words = DeskTextsOf(language);
  Publication publication{std::string(runId), PublicationKind::kFinal, "", form.reportsPublic, Second(site_.Now()),
                          session.member};
  if (form.kind == "preliminary") {
    const std::optional<DateTime> until = MinuteOf(form.appealsUntil);
    if (!until || until->days <= site_.Now().days) {
      return {400, kHtml, MessagePage(words.badPublishTitle, words.badAppealsUntil, language), "", {}};
    }
    publication.kind = PublicationKind::kPreliminary;
    publication.appealsUntilUtc = Second(*until);
  } else if (form.kind != "final") {
    return {400, kHtml, MessagePage(words.badPublishTitle, words.unknownKind, language), "", {}};
  }
  if (!runs_.Publish(publication)) return site_.NotFound(Reply::kPage, language);
  if (site_.settings().mailReceipts) QueueResultsMails(publication);
  return SeeOther("/desk/runs" + LanguageQuery(language) + "&done=publish");
}

Answer DeskSite::SetLook(const DeskRequest& request, const DeskLookForm& form, PageLanguage language) const {
  DeskSession session;
  if (std::optional<Answer> refused = RefusedAction(request, form.csrfToken, language, &session)) return *refused;
  const DeskTexts& words = DeskTextsOf(language);
  auto oneLine = [](std::string_view text, std::size_t most) {
    return text.size() <= most && IsValidUtf8(text) && std::none_of(text.begin(), text.end(), [](char c) {
             return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
           });
  };
  CertificateLook look = runs_.Look();
  look.title = std::string(Trimmed(form.title, " \t"));
  look.signers.clear();
  bool readable = oneLine(look.title, 200);
  for (const std::string& signer : form.signers) {
    const std::string name(Trimmed(signer, " \t"));
    readable = readable && oneLine(name, 100);
    if (!name.empty()) look.signers.push_back(name);
  }
  if (!readable || look.signers.size() > 3) {
    return {400, kHtml, MessagePage(words.badLookTitle, words.badLookText, language), "", {}};
  }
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
  if (!IsReceiptCode(mailId.substr(0, kCodeLength)) || mailId.size() > 64 ||
      !mails_.SendAgain(std::string(mailId), Second(site_.Now()))) {
    return site_.NotFound(Reply::kPage, language);
  }
  if (site_.settings().mailQueued) site_.settings().mailQueued();
  return SeeOther("/desk/mail" + LanguageQuery(language) + "&done=send-again");
}

Answer DeskSite::Members(const DeskRequest& request, PageLanguage language) const {
  const std::optional<DeskSession> session = SessionOf(request);
  if (!session) return NotSignedIn(language);
  return {200, kHtml, MembersPage(members_.Members(), members_.Events(kMemberEventsShown), *session, language), "",
          {}};
}

Answer DeskSite::Published(std::string_view name, PageLanguage language) const {
  if (name.empty()) return SeeOther("/results/" + std::string(kResultsPageName) + LanguageQuery(language));
  const std::optional<Publication> publication = runs_.Published();
  if (!publication) return NoResults(language);
  if (!publication->reportsPublic && !IsResultsFile(name)) {
    const RobotTexts& words = RobotTextsOf(language);
    return {403, kHtml, PrivatePage(words.reportPrivateTitle, words.reportPrivate, language), "", {}};
  }
  const std::optional<std::string> bytes = RunFileIn(runs_, publication->runId, name, language);
  if (!bytes) return site_.NotFound(Reply::kPage, language);
  if (name.ends_with(".html")) {
    return {200, ContentTypeOf(name), PublishedPage(*bytes, name, language, StateOf(*publication)), "", {}};
  }
  return {200, ContentTypeOf(name), *bytes, "", {}};
}

void DeskSite::QueueResultsMails(const Publication& publication) const {
  const std::optional<std::string> json = runs_.File(publication.runId, kCertificateFactsFile);
  if (!json) return;
  const Json facts = Json::parse(*json, nullptr, false);
  if (!facts.is_object() || !facts.contains("certificates") || !facts["certificates"].is_array()) return;
  // Each entrant's mail goes where their latest version's receipt went, in its language.
  std::map<std::string, StoredEntry> latest;
  for (StoredEntry& entry : entries_.Latest()) latest.emplace(entry.call, std::move(entry));
  std::vector<const Json*> told;
  std::vector<const StoredEntry*> versions;
  std::vector<std::string> calls;
  for (const Json& entrant : facts["certificates"]) {
    if (!entrant.is_object() || !entrant.contains("call") || !entrant["call"].is_string()) continue;
    const auto found = latest.find(entrant["call"].get<std::string>());
    if (found == latest.end() || !IsMailAddress(found->second.email)) continue;
    told.push_back(&entrant);
    versions.push_back(&found->second);
    calls.push_back(found->first);
  }
  const std::string now = Second(site_.Now());
  const std::vector<std::string> tokens = runs_.IssueReportTokens(calls, now);
  const bool preliminary = publication.kind == PublicationKind::kPreliminary;
  std::string stamp;
  for (const char c : publication.publishedUtc) {
    if (c >= '0' && c <= '9') stamp += c;
  }
  std::vector<ResultsMail> mails;
  mails.reserve(told.size());
  for (std::size_t at = 0; at < told.size(); ++at) {
    Json mail = *told[at];
    const std::string mailId = versions[at]->receiptCode + (preliminary ? "-P" : "-F") + stamp;
    mail["mailId"] = mailId;
    mail["report"] = "/report/" + tokens[at];
    mail["appealsUntil"] = publication.appealsUntilUtc.substr(0, 16);
    mail["certificate"] = "/results/certificate/" + UrlPathOf(mail.value("fileBase", "") + ".pdf");
    mails.push_back({mailId, preliminary ? "preliminary" : "final", versions[at]->receiptCode, versions[at]->email,
                     versions[at]->language.empty() ? "en" : versions[at]->language,
                     mail.dump(-1, ' ', false, Json::error_handler_t::replace)});
  }
  mails_.QueueResults(mails, now);
  if (!mails.empty() && site_.settings().mailQueued) site_.settings().mailQueued();
}

Answer DeskSite::OpenReport(std::string_view receiptCode, PageLanguage language) const {
  if (!IsReceiptCode(receiptCode)) return site_.NotFound(Reply::kPage, language);
  const std::optional<StoredEntry> entry = entries_.Receipt(std::string(receiptCode));
  if (!entry) return site_.NotFound(Reply::kPage, language);
  if (!runs_.Published()) return NoResults(language);
  const std::string token = runs_.IssueReportToken(entry->call, Second(site_.Now()));
  return SeeOther("/report/" + token + LanguageQuery(language));
}

Answer DeskSite::Report(std::string_view token, PageLanguage language) const {
  const std::optional<std::string> call = runs_.ReportCallOf(std::string(token));
  if (!call) return site_.NotFound(Reply::kPage, language);
  return EntrantReport(*call, "/report/" + std::string(token), language);
}

Answer DeskSite::EntrantReport(const std::string& call, const std::string& self, PageLanguage language) const {
  const std::optional<Publication> publication = runs_.Published();
  if (!publication) return NoResults(language);
  // The run's own list says which page is the call's.
  std::string name;
  if (const std::optional<std::string> json = runs_.File(publication->runId, "results.json")) {
    const Json results = Json::parse(*json, nullptr, false);
    if (results.is_object() && results.contains("entrants") && results["entrants"].is_array()) {
      for (const Json& entrant : results["entrants"]) {
        if (entrant.value("call", "") != call) continue;
        const std::string report = entrant.value("report", "");
        if (report.ends_with(".ubn")) name = report.substr(0, report.size() - 4) + ".html";
      }
    }
  }
  const std::optional<std::string> bytes =
      name.empty() ? std::nullopt : RunFileIn(runs_, publication->runId, name, language);
  if (!bytes) {
    const RobotTexts& words = RobotTextsOf(language);
    return {404, kHtml, MessagePage(words.notInResultsTitle, FillIn(words.notInResults, {call}), language), "", {}};
  }
  PublishedState state = StateOf(*publication);
  state.self = self;
  state.note = RobotTextsOf(language).yourReport;
  return {200, kHtml, PublishedPage(*bytes, name, language, state), "", {}};
}

Answer DeskSite::Certificate(std::string_view file, PageLanguage language) const {
  const std::optional<Publication> publication = runs_.Published();
  if (!publication) return NoResults(language);
  const RobotTexts& words = RobotTextsOf(language);
  if (publication->kind != PublicationKind::kFinal) {
    return {404, kHtml, PrivatePage(words.noCertificatesTitle, words.noCertificates, language), "", {}};
  }
  if (!file.ends_with(".pdf")) return site_.NotFound(Reply::kPage, language);
  const std::string fileBase(file.substr(0, file.size() - 4));
  const std::optional<std::string> json = runs_.File(publication->runId, kCertificateFactsFile);
  std::optional<CertificateFacts> facts = json ? CertificateFactsIn(*json, fileBase) : std::nullopt;
  if (!facts) return site_.NotFound(Reply::kPage, language);
  facts->language = language;
  const CertificateLook look = runs_.Look();
  const std::string pdf = CertificatePdf(*facts, CertificateSettings{look.title, look.signers, look.logoPng});
  if (pdf.empty()) return site_.ServerError(Reply::kPage, language);
  Answer answer{200, "application/pdf", pdf, "", {}};
  answer.headers.emplace_back("Content-Disposition",
                              "attachment; filename=\"" + SafeFileName(CertificateFileName(fileBase)) + "\"");
  return answer;
}

}  // namespace velmora

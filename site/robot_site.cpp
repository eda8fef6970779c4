/*
 * Turns each request into an Answer with a status, a content type and a body, either HTML or JSON,
 * without touching the network. An upload goes through Submit, which checks it, stores it when
 * asked and accepted, and, for a page, may hold the upload under a token. SubmitHeld takes that
 * token back, lays the newly given fields over the held ones and runs Submit again, while
 * HeldNotes checks the held upload afresh to list its notes. Refusals go through Message, which
 * picks between page and JSON, and a DatabaseError from a store becomes a 503, or merely costs the
 * page a link or a next step. The methods are const and keep nothing between calls; what lasts is
 * in the stores.
 */
#include "site/robot_site.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "codec/mail_address.h"
#include "reports/page_texts.h"
#include "site/robot_json.h"
#include "site/robot_pages.h"
#include "site/robot_texts.h"
#include "store/receipt_code.h"

namespace velmora {
namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kJson = "application/json; charset=utf-8";

// Minute serves the pages and their messages, Second the times handed to the stores.
std::string Minute(const DateTime& time) { return time.Format("%Y-%m-%d %H:%M"); }
std::string Second(const DateTime& time) { return time.Format("%Y-%m-%d %H:%M:%S"); }

// Whether a page's answer has a next step that needs the upload again: a
// refusal the form's fields can mend, a log only checked while uploads are
// taken, or notes too many to show.
// A submission as the store holds it, by the form's names, and back.
HeldUpload HeldOf(const Submission& submission, const char* language) {
  // SubmissionOf looks these keys up by the same spelling, so a key changed on one side only would
  // lose its field without an error. The language is kept beside the fields, but SubmitHeld
  // answers in the language of its own request.
  return {{{"log", submission.file},           {"fileName", submission.fileName}, {"pasted", submission.pasted},
           {"call", submission.call},          {"category", submission.category}, {"name", submission.name},
           {"email", submission.email},        {"club", submission.club},         {"operators", submission.operators}},
          language};
}

Submission SubmissionOf(const HeldUpload& held) {
  Submission submission;
  // A held name with no match in the list is passed over, and a field that was not held keeps its
  // default. The first pair spells out its type so that the compiler can deduce the list's type
  // for the rest.
  for (const auto& [name, value] : held.fields) {
    for (const auto& [field, kept] :
         {std::pair{"log", &submission.file}, {"fileName", &submission.fileName}, {"pasted", &submission.pasted},
          {"call", &submission.call}, {"category", &submission.category}, {"name", &submission.name},
          {"email", &submission.email}, {"club", &submission.club}, {"operators", &submission.operators}}) {
      if (name == field) *kept = value;
    }
  }
  return submission;
}

bool NeedsHolding(const SubmissionCheck& check, bool stored, bool open) {
  if (!check.Accepted()) {
    // One error the form cannot mend is enough to hold nothing, since sending the same log again
    // would be refused again.
    return std::all_of(check.errors.begin(), check.errors.end(),
                       [](const SubmissionError& error) { return error.FormCanMend(); });
  }
  if (!stored && open) return true;
  // The limit is per reason but is compared with the total, so no cut list is missed: a reason
  // with 21 notes makes the total at least 21. It can also hold without need, as with 11 notes of
  // one reason and 10 of another, which all fit on the page.
  return check.warnings.size() > kNotesShownPerReason;
}

}  // namespace

// The store, the countries, `superCheck` and `held` are not owned and must outlive the site. With
// a null `held` no page gets a token, and SubmitHeld and HeldNotes answer 404.
RobotSite::RobotSite(RobotSettings settings, EntryStore& store, const CountryFile& countries,
                     const SuperCheck* superCheck, Clock clock, HeldUploadStore* held)
    : settings_(std::move(settings)), store_(store), countries_(countries), superCheck_(superCheck),
      clock_(std::move(clock)), held_(held) {}

bool RobotSite::ResultsPublished() const {
  try {
    // The callback is optional, and calling an empty std::function would throw
    // std::bad_function_call, which the catch below does not take.
    return settings_.resultsPublished && settings_.resultsPublished();
  } catch (const DatabaseError&) {
    return false;  // a link fewer, never a page the less
  }
}

bool RobotSite::Open() const {
  // Days are fractional, so the grace is turned into a part of a day: 30 minutes are 30 / 1440,
  // about 0.0208. The divisor must stay a double, as integer division would make any grace under a
  // day zero. The last moment itself still counts as open.
  return clock_().days <= settings_.deadline.days + settings_.graceMinutes / (24.0 * 60.0);
}

Answer RobotSite::Form(PageLanguage language) const {
  FormState state;
  state.open = Open();
  state.periodStart = settings_.period.start ? Minute(*settings_.period.start) : "-";
  state.periodEnd = settings_.period.end ? Minute(*settings_.period.end) : "-";
  // The deadline is shown without the grace, which goes to the page as a number of its own.
  state.deadlineUtc = Minute(settings_.deadline);
  state.graceMinutes = settings_.graceMinutes;
  state.nowUtc = Minute(clock_());
  state.sizeLimit = settings_.sizeLimit;
  state.contact = settings_.contact;
  state.resultsPublished = ResultsPublished();
  return {200, kHtml, FormPage(state, language), "", {}};
}

SubmissionCheck RobotSite::Check(const Submission& submission, Reply reply, PageLanguage language) const {
  ContestRules rules{countries_, settings_.period, settings_.sizeLimit, superCheck_, settings_.createdBy,
                     settings_.digitalMode};
  // The reports are asked for only where the answer uses them: the text for an English page, the
  // JSON for a JSON reply. A Russian page asks for neither.
  rules.reportText = reply == Reply::kPage && language == PageLanguage::kEnglish;
  rules.reportJson = reply == Reply::kJson;
  return CheckSubmission(submission, rules);
}

Answer RobotSite::Submit(const Submission& submission, SubmitAction action, Reply reply, PageLanguage language) const {
  const bool store = action == SubmitAction::kStore;
  // Only storing is bound to the deadline; a check alone is answered after it too.
  if (store && !Open()) {
    const RobotTexts& words = RobotTextsOf(language);
    return Message(403, words.closedTitle, FillIn(words.closed, {Minute(settings_.deadline)}), reply, language);
  }
  SubmissionCheck check = Check(submission, reply, language);
  // The receipt by e-mail goes where the form says, else the log's header.
  MailNote mail;
  // Store gets just the entry and the time, so whatever concerns language and mail has to be on
  // the entry before that call.
  check.entry.facts.language = TextsOf(language).languageCode;
  check.entry.tellPreviousAddress = settings_.mailReceipts;
  if (settings_.mailReceipts && check.Accepted()) {
    mail.given = check.email;
    // An address that fails the test stays in `given` with `queued` false, and the entry gets no
    // `mailTo`; the upload is still stored.
    mail.queued = IsMailAddress(check.email);
    if (mail.queued) {
      check.entry.mailTo = check.email;
      check.entry.mailLanguage = TextsOf(language).languageCode;
    }
  }
  std::optional<StoredEntry> receipt;
  std::vector<StoredEntry> versions;
  if (store && check.Accepted()) {
    try {
      // Counted before storing, to tell a new version from a repeat: with 2 versions before, a new
      // one makes 3 and the mail stays queued, while a repeat leaves 2 and clears it.
      const std::size_t before = store_.Versions(check.call).size();
      receipt = store_.Store(check.entry, Second(clock_()));
      versions = store_.Versions(receipt->call);
      // The same form sent again stores nothing new, and mails nothing new.
      if (versions.size() == before) mail.queued = false;
    } catch (const DatabaseError&) {
      return ServerError(reply, language);
    }
    if (mail.queued && settings_.mailQueued) settings_.mailQueued();
  }
  // The mail note was filled in for any accepted log, so it is emptied when nothing was stored, or
  // the answer would speak of a receipt that does not exist.
  if (!receipt) mail = {};
  const int status = !check.Accepted() ? 422 : receipt ? 201 : 200;
  if (reply == Reply::kJson) return {status, kJson, CheckJson(check, receipt, mail), "", {}};
  // A page for every outcome: the browser shows the check either way, with
  // the upload held where a next step needs it.
  CheckPageContext context;
  // Asked here for check-only uploads too, which passed the test at the top without looking at the
  // clock.
  context.open = Open();
  context.resultsPublished = ResultsPublished();
  // JSON replies have already returned, so only page answers hold an upload.
  if (held_ != nullptr && NeedsHolding(check, receipt.has_value(), context.open)) {
    try {
      context.heldToken = held_->Hold(HeldOf(submission, TextsOf(language).languageCode), Second(clock_()));
    } catch (const DatabaseError&) {
      // The page goes without its next step rather than not at all.
    }
  }
  // The 201 is for JSON callers; a page reports a stored log as 200, and a refusal keeps its 422.
  return {status == 201 ? 200 : status, kHtml, CheckPage(check, receipt, versions, language, mail, context), "", {}};
}

Answer RobotSite::SubmitHeld(const std::string& heldToken, const Submission& fields, SubmitAction action, Reply reply,
                             PageLanguage language) const {
  std::optional<HeldUpload> held;
  try {
    if (held_ != nullptr) held = held_->Find(heldToken, Second(clock_()));
  } catch (const DatabaseError&) {
    return ServerError(reply, language);
  }
  // An unknown token and a site without a held store get the same answer.
  if (!held) return Message(404, RobotTextsOf(language).heldGoneTitle, RobotTextsOf(language).heldGone, reply, language);
  Submission submission = SubmissionOf(*held);
  for (const auto& [given, kept] :
       {std::pair{&fields.call, &submission.call}, {&fields.category, &submission.category},
        {&fields.name, &submission.name}, {&fields.email, &submission.email}, {&fields.club, &submission.club},
        {&fields.operators, &submission.operators}}) {
    // An empty field means "keep what was held", so a held value can be replaced this way but not
    // cleared. The log, its file name and the pasted text always come from the held upload.
    if (!given->empty()) *kept = *given;
  }
  // The whole of Submit runs again, so a held log sent for storing after the deadline and its
  // grace is refused with 403.
  return Submit(submission, action, reply, language);
}

Answer RobotSite::HeldNotes(const std::string& heldToken, PageLanguage language) const {
  std::optional<HeldUpload> held;
  try {
    if (held_ != nullptr) held = held_->Find(heldToken, Second(clock_()));
  } catch (const DatabaseError&) {
    return ServerError(Reply::kPage, language);
  }
  const RobotTexts& words = RobotTextsOf(language);
  if (!held) return Message(404, words.heldGoneTitle, words.heldGone, Reply::kPage, language);
  // The notes are not kept with the upload but worked out again by a new check; `language` affects
  // only how they are written.
  Answer file{200, "text/plain; charset=utf-8", NotesText(Check(SubmissionOf(*held)).warnings, language), "", {}};
  file.headers.emplace_back("Content-Disposition", "attachment; filename=\"check-notes.txt\"");
  return file;
}

Answer RobotSite::Receipt(std::string_view receiptCode, Reply reply, PageLanguage language) const {
  // A malformed code gets the same 404 as an unknown one, without asking the store.
  if (!IsReceiptCode(receiptCode)) return NotFound(reply, language);
  try {
    const std::optional<StoredEntry> entry = store_.Receipt(std::string(receiptCode));
    if (!entry) return NotFound(reply, language);
    const std::vector<StoredEntry> versions = store_.Versions(entry->call);
    if (reply == Reply::kJson) return {200, kJson, ReceiptJson(*entry, versions), "", {}};
    return {200, kHtml, ReceiptPage(*entry, versions, language, ResultsPublished()), "", {}};
  } catch (const DatabaseError&) {
    return ServerError(reply, language);
  }
}

Answer RobotSite::Received(PageLanguage language) const {
  try {
    return {200, kHtml, ReceivedPage(store_.Latest(), language, ResultsPublished()), "", {}};
  } catch (const DatabaseError&) {
    return ServerError(Reply::kPage, language);
  }
}

Answer RobotSite::ReceivedJson() const {
  try {
    // The namespace is needed: inside the class the bare name would find this method instead of
    // the free function.
    return {200, kJson, velmora::ReceivedJson(store_.Latest()), "", {}};
  } catch (const DatabaseError&) {
    return ServerError(Reply::kJson, PageLanguage::kEnglish);
  }
}

Answer RobotSite::ReceivedCsv() const {
  try {
    return {200, "text/csv; charset=utf-8", velmora::ReceivedCsv(store_.Latest()), "", {}};
  } catch (const DatabaseError&) {
    // A failed CSV request is answered with a JSON error, in English because the method takes no
    // language.
    return ServerError(Reply::kJson, PageLanguage::kEnglish);
  }
}

Answer RobotSite::NotFound(Reply reply, PageLanguage language) const {
  const RobotTexts& words = RobotTextsOf(language);
  return Message(404, words.notFoundTitle, words.notFound, reply, language);
}

Answer RobotSite::WrongMethod(std::string_view method, std::string allow, Reply reply, PageLanguage language) const {
  const RobotTexts& words = RobotTextsOf(language);
  Answer answer = Message(405, words.wrongMethodTitle, FillIn(words.wrongMethod, {method}), reply, language);
  // Message leaves `allow` empty, so it is set afterwards.
  answer.allow = std::move(allow);
  return answer;
}

Answer RobotSite::TooLarge(Reply reply, PageLanguage language) const {
  const RobotTexts& words = RobotTextsOf(language);
  return Message(413, words.tooLargeTitle, FillIn(words.tooLarge, {SizeWords(settings_.sizeLimit, language)}), reply,
                 language);
}

Answer RobotSite::FormTooLarge(std::size_t limit, Reply reply, PageLanguage language) const {
  const RobotTexts& words = RobotTextsOf(language);
  return Message(413, words.formTooLargeTitle, FillIn(words.formTooLarge, {SizeWords(limit, language)}), reply,
                 language);
}

Answer RobotSite::LengthRequired(Reply reply, PageLanguage language) const {
  const RobotTexts& words = RobotTextsOf(language);
  return Message(411, words.badRequestTitle, words.lengthRequired, reply, language);
}

Answer RobotSite::BadRequest(std::string_view why, Reply reply, PageLanguage language) const {
  return Message(400, RobotTextsOf(language).badRequestTitle, why, reply, language);
}

Answer RobotSite::RequestRefused(int status, Reply reply, PageLanguage language) const {
  const RobotTexts& words = RobotTextsOf(language);
  switch (status) {
    case 408: return Message(408, words.timeoutTitle, words.timeout, reply, language);
    case 417: return Message(417, words.badRequestTitle, words.expectation, reply, language);
    case 431: return Message(431, words.headerTooLargeTitle, words.headerTooLarge, reply, language);
    case 503: {
      Answer busy = Message(503, words.busyTitle, words.busy, reply, language);
      // In seconds, telling the client when to try again.
      busy.headers.emplace_back("Retry-After", "10");
      return busy;
    }
    // Any status not listed above is answered as 400, whatever number was passed in.
    default: return Message(400, words.badRequestTitle, words.unreadable, reply, language);
  }
}

Answer RobotSite::ServerError(Reply reply, PageLanguage language) const {
  const RobotTexts& words = RobotTextsOf(language);
  return Message(503, words.serverErrorTitle, words.serverError, reply, language);
}

Answer RobotSite::Message(int status, const char* title, std::string_view message, Reply reply,
                          PageLanguage language) const {
  // JSON carries the message without the title, so the message has to make sense alone.
  if (reply == Reply::kJson) return {status, kJson, ErrorJson(message), "", {}};
  return {status, kHtml, MessagePage(title, message, language), "", {}};
}

}  // namespace velmora

/*
 * Builds complete HTML pages by appending to one string between a shared start and end. The page
 * functions take finished data, such as stored entries or the result of a check, and neither read
 * nor store anything themselves. Helpers build the parts that several pages share, and most texts
 * are looked up by the page's language. The names of the form's fields and buttons are a contract
 * with the request handlers, which read them back by the same names. Text is escaped where it
 * enters the markup, so a string that already holds markup must not go through Paragraph.
 */
#include "robot/robot_pages.h"

#include "contest/entry_categories.h"
#include "reports/html_page.h"
#include "reports/html_text.h"
#include "robot/robot_texts.h"

namespace velmora {
namespace {

// Added to the report pages' own style by RobotPageStart. white-space:pre keeps the columns of a
// quoted log line aligned, overflow-wrap:anywhere lets a long SHA-256 break instead of widening
// the page, and below 32rem the label and value pairs stack in one column.
constexpr std::string_view kFormStyle = R"(
form label{display:block;margin:0.6rem 0 0.2rem;font-weight:600}
form input[type=text],form input[type=email],form input[type=password],form input[type=search],form select,form textarea{width:100%;box-sizing:border-box;font:inherit;padding:0.35rem;border:1px solid #aab3bc;border-radius:4px}
form textarea{font-family:ui-monospace,Consolas,monospace;font-size:0.85rem}
form button{font:inherit;padding:0.5rem 1rem;margin:0.75rem 0.5rem 0 0;border-radius:4px;border:1px solid #1f77b4;background:#1f77b4;color:#fff}
form button.second{background:#fff;color:#1f77b4}
nav.top{display:flex;gap:1rem;flex-wrap:wrap;margin:0.25rem 0}
ul.errors li{color:#a4000f;font-weight:600}
.accepted{color:#1a7f37}.refused{color:#a4000f}
code.line{white-space:pre;font-size:0.8rem}
.key dd{overflow-wrap:anywhere}
@media (max-width:32rem){.key{grid-template-columns:1fr}.key dd{margin-bottom:0.35rem}}
)";

const char* CodeOf(PageLanguage language) { return TextsOf(language).languageCode; }

}  // namespace

// Begins with the question mark, so it can follow only a path that has no query yet.
std::string LanguageQuery(PageLanguage language) { return std::string("?lang=") + CodeOf(language); }

// `here` must be a bare path, because the query is appended to it: "/received" becomes
// "/received?lang=" plus the other language's code. The two other links keep the present language.
// The page stays open until RobotPageEnd is appended.
std::string RobotPageStart(std::string_view title, PageLanguage language, std::string_view here) {
  const RobotTexts& words = RobotTextsOf(language);
  std::string page = PageStart(title, TextsOf(language), kFormStyle);
  page += "<nav class=\"top\"><a href=\"/" + LanguageQuery(language) + "\">" + EscapeHtml(words.backToForm) +
          "</a><a href=\"/received" + LanguageQuery(language) + "\">" + EscapeHtml(words.logsReceived) +
          "</a><a id=\"language\" hreflang=\"" + words.otherLanguageCode + "\" href=\"" + EscapeHtml(here) +
          "?lang=" + words.otherLanguageCode + "\">" + EscapeHtml(words.otherLanguage) + "</a></nav>\n";
  return page;
}

std::string RobotPageEnd(PageLanguage language) { return PageEnd(TextsOf(language)); }

namespace {

std::string Start(std::string_view title, PageLanguage language, std::string_view here) {
  return RobotPageStart(title, language, here);
}

std::string End(PageLanguage language) { return RobotPageEnd(language); }

// Only the text is escaped. The attributes go in as they are, directly after "<p", so they must be
// fixed markup that begins with a space, such as the id of the closed notice.
std::string Paragraph(std::string_view text, const char* attributes = "") {
  return std::string("<p") + attributes + ">" + EscapeHtml(text) + "</p>\n";
}

// The name doubles as the id, which ties the label to its input, and is the key under which the
// server looks the value up; renaming a field here means renaming it there. The maxlength only
// guides the browser, so it does not replace a check on the server.
std::string TextField(const char* name, const char* label, const char* type = "text") {
  return std::string("<label for=\"") + name + "\">" + EscapeHtml(label) + "</label><input type=\"" + type +
         "\" id=\"" + name + "\" name=\"" + name + "\" maxlength=\"" + std::to_string(kLongestField) + "\">\n";
}

// The ids begin with "receipt-" and those of the check's summary with "check-", because CheckPage
// can show both lists on one page and ids must be unique there.
std::string ReceiptFacts(const StoredEntry& entry, PageLanguage language) {
  const RobotTexts& words = RobotTextsOf(language);
  std::string html = "<dl class=\"key\" id=\"receipt\">\n";
  html += KeyFact(words.receiptCode, "receipt-code", entry.receiptCode);
  html += KeyFact(words.call, "receipt-call", entry.call);
  html += KeyFact(words.category, "receipt-category", entry.category);
  html += KeyFact(words.qsosRead, "receipt-qsos", std::to_string(entry.qsos));
  html += KeyFact(words.claimedScore, "receipt-score", std::to_string(entry.claimedScore));
  html += KeyFact(words.sha256, "receipt-sha256", entry.sha256);
  html += KeyFact(words.receivedUtc, "receipt-time", entry.receivedUtc);
  html += KeyFact(words.versionColumn, "receipt-version", FillIn(words.version, {std::to_string(entry.version)}));
  html += "</dl>\n";
  return html;
}

// No versions give an empty string, so callers can append the result without asking. The heading
// takes the call from the first element, so the list must hold the versions of a single call.
std::string VersionsTable(const std::vector<StoredEntry>& versions, PageLanguage language) {
  if (versions.empty()) return "";
  const RobotTexts& words = RobotTextsOf(language);
  std::string html = SectionStart(FillIn(words.versionsOf, {versions.front().call}));
  html += "<div class=\"scroll\"><table id=\"versions\">\n" +
          HeadRow({words.versionColumn, words.receivedUtc, words.qsosRead, words.claimedScore, words.sha256});
  for (const StoredEntry& version : versions) {
    // No link: another version's receipt code belongs to whoever sent it.
    html += "<tr>" + NumberCell(version.version) + Cell(version.receivedUtc) + NumberCell(version.qsos) +
            NumberCell(version.claimedScore) + "<td><code>" + EscapeHtml(version.sha256) + "</code></td></tr>\n";
  }
  return html + "</tbody></table></div>\n</section>\n";
}

}  // namespace

// Opens no section of its own; CheckPage puts the heading before it and closes the section after
// it. The file's line goes into code.line, whose style preserves its spacing.
std::string WarningsList(const std::vector<CheckNote>& warnings, PageLanguage language) {
  const RobotTexts& words = RobotTextsOf(language);
  if (warnings.empty()) return Paragraph(words.noWarnings, " id=\"no-warnings\"");
  std::string html = "<div class=\"scroll\"><table id=\"warnings\">\n" + HeadRow({words.where, words.what, words.line});
  for (const CheckNote& note : warnings) {
    html += "<tr>" + Cell(note.where) + "<td class=\"wrap\">" + EscapeHtml(note.what) +
            "</td><td><code class=\"line\">" + EscapeHtml(note.line) + "</code></td></tr>\n";
  }
  return html + "</tbody></table></div>\n";
}

// The code is already escaped for HTML in the result, which is why CheckPage places the path in
// its link without escaping it again.
std::string ReceiptPath(std::string_view receiptCode) { return "/receipt/" + EscapeHtml(receiptCode); }

std::string FormPage(const FormState& state, PageLanguage language) {
  const RobotTexts& words = RobotTextsOf(language);
  // After the deadline the page has no form at all, only the notice with the time it closed.
  if (!state.open) {
    std::string page = Start(words.closedTitle, language, "/");
    page += Paragraph(FillIn(words.closed, {state.deadlineUtc}), " id=\"closed\"");
    return page + End(language);
  }
  std::string page = Start(words.formTitle, language, "/");
  page += Paragraph(words.formIntro);
  page += Paragraph(FillIn(words.deadline, {state.deadlineUtc, std::to_string(state.graceMinutes), state.nowUtc}),
                    " id=\"deadline\"");
  // The server's submit handler refuses a body that is not multipart/form-data, and a file can be
  // uploaded with its content only in this encoding.
  page += "<form method=\"post\" action=\"/submit\" enctype=\"multipart/form-data\" accept-charset=\"utf-8\">\n";
  // The form's action carries no language query, so this hidden field takes the choice along;
  // otherwise the answer would follow the browser's Accept-Language.
  page += std::string("<input type=\"hidden\" name=\"lang\" value=\"") + CodeOf(language) + "\">\n";
  page += "<section>\n";
  page += "<label for=\"log\">" + EscapeHtml(words.logFile) + "</label><input type=\"file\" id=\"log\" name=\"log\">\n";
  page += Paragraph(FillIn(words.sizeLimit, {std::to_string(state.sizeLimit)}), " class=\"note\"");
  page += "<label for=\"pasted\">" + EscapeHtml(words.pasteLog) +
          "</label><textarea id=\"pasted\" name=\"pasted\" rows=\"6\" spellcheck=\"false\"></textarea>\n";
  page += "</section>\n" + SectionStart(words.stationFields);
  page += TextField("call", words.call);
  page += "<label for=\"category\">" + EscapeHtml(words.category) + "</label><select id=\"category\" name=\"category\">";
  // The first option is the preselected one, and its empty value reaches the server as an empty
  // category. The options after it have no value attribute, so the browser sends their text, which
  // therefore must be the category's own name and not a translation.
  page += "<option value=\"\">" + EscapeHtml(words.categoryFromHeader) + "</option>";
  for (const char* category : kEntryCategories) {
    page += "<option>" + EscapeHtml(category) + "</option>";
  }
  page += "</select>\n";
  page += TextField("name", words.name);
  page += TextField("email", words.email, "email");
  page += TextField("club", words.club);
  page += TextField("operators", words.operators);
  page += "</section>\n";
  // Both buttons are called "action", and the browser sends only the one pressed: "submit" stores
  // the log, "check" only examines it. Pressing Enter in a text field uses the first submit
  // button, so their order decides what that does.
  page += "<button type=\"submit\" name=\"action\" value=\"submit\" id=\"submit\">" + EscapeHtml(words.submit) +
          "</button><button type=\"submit\" name=\"action\" value=\"check\" id=\"check\" class=\"second\">" +
          EscapeHtml(words.checkOnly) + "</button>\n</form>\n";
  return page + End(language);
}

// Serves three outcomes. A refused log shows its errors, a stored one its receipt, and an accepted
// log without a receipt the note that it was only checked. The summary and the table of versions
// depend on their own data, not on the outcome.
std::string CheckPage(const SubmissionCheck& check, const std::optional<StoredEntry>& receipt,
                      const std::vector<StoredEntry>& versions, PageLanguage language, const MailNote& mail) {
  const RobotTexts& words = RobotTextsOf(language);
  // Refusal is tested first, so a check that failed gets the refused title whatever else was
  // passed in.
  const char* title = !check.Accepted() ? words.refusedTitle : receipt ? words.acceptedTitle : words.checkTitle;
  std::string page = Start(title, language, "/");
  if (receipt) {
    page += SectionStart(words.receipt) + ReceiptFacts(*receipt, language);
    const std::string path = ReceiptPath(receipt->receiptCode);
    // Here the template is escaped before it is filled in, not after, because the value put into
    // it is a link whose tags must survive.
    page += "<p class=\"note\">" +
            FillIn(EscapeHtml(words.receiptAddress), {"<a id=\"receipt-link\" href=\"" + path +
                                                           LanguageQuery(language) + "\">" + path + "</a>"}) +
            "</p>\n";
    if (mail.queued) page += Paragraph(FillIn(words.mailQueued, {mail.given}), " id=\"mail-note\" class=\"note\"");
    // An address that was given but not queued is shown back to the sender with a notice. When
    // none was given, neither branch adds anything.
    if (!mail.queued && !mail.given.empty()) {
      page += Paragraph(FillIn(words.mailNotAddress, {mail.given}), " id=\"mail-note\" class=\"note\"");
    }
    page += "</section>\n";
  } else if (check.Accepted()) {
    page += Paragraph(words.checkOnlyNote, " id=\"check-only\" class=\"accepted\"");
  }
  if (!check.Accepted()) {
    page += SectionStart(words.errors) + "<ul class=\"errors\" id=\"errors\">\n";
    for (const SubmissionError& error : check.errors) page += "<li>" + EscapeHtml(RefusalText(error, language)) + "</li>\n";
    page += "</ul>\n</section>\n";
  }
  // An empty format leaves out the summary, header, warnings and report together. The test does
  // not look at acceptance, so a refused log whose format is set still shows what was read from
  // it.
  if (!check.format.empty()) {
    page += SectionStart(words.summary) + "<dl class=\"key\" id=\"check-summary\">\n";
    page += KeyFact(words.call, "check-call", check.call);
    page += KeyFact(words.category, "check-category", check.category);
    page += KeyFact(words.format, "check-format", check.format);
    page += KeyFact(words.qsosRead, "check-qsos", std::to_string(check.qsos));
    page += KeyFact(words.claimedScore, "check-score", std::to_string(check.claimedScore));
    page += "</dl>\n<div class=\"scroll\"><pre id=\"summary-text\">" + EscapeHtml(check.summaryText) +
            "</pre></div>\n</section>\n";
    if (!check.header.empty()) {
      page += SectionStart(words.header) + "<div class=\"scroll\"><table id=\"header\">\n" +
              HeadRow({words.tag, words.value});
      for (const auto& [tag, value] : check.header) page += "<tr>" + Cell(tag) + "<td class=\"wrap\">" + EscapeHtml(value) + "</td></tr>\n";
      page += "</tbody></table></div>\n</section>\n";
    }
    page += SectionStart(words.warnings) + WarningsList(check.warnings, language);
    page += "</section>\n<details><summary>" + EscapeHtml(words.wholeReport) +
            "</summary><div class=\"scroll\"><pre id=\"report\">" + EscapeHtml(check.reportText) +
            "</pre></div></details>\n";
  }
  page += VersionsTable(versions, language);
  return page + End(language);
}

// Passes its own path as `here`, so the language link leads to the same receipt and not to the
// form.
std::string ReceiptPage(const StoredEntry& entry, const std::vector<StoredEntry>& versions, PageLanguage language) {
  const RobotTexts& words = RobotTextsOf(language);
  std::string page =
      Start(FillIn(words.receiptTitle, {entry.call, std::to_string(entry.version)}), language, ReceiptPath(entry.receiptCode));
  page += SectionStart(words.receipt) + ReceiptFacts(entry, language) + "</section>\n";
  page += VersionsTable(versions, language);
  return page + End(language);
}

// Lists neither receipt codes nor hashes. The rows keep the order of `latest`, and the count in
// the introduction is its size, so it should hold one entry for each call.
std::string ReceivedPage(const std::vector<StoredEntry>& latest, PageLanguage language) {
  const RobotTexts& words = RobotTextsOf(language);
  std::string page = Start(words.receivedTitle, language, "/received");
  page += Paragraph(FillIn(words.receivedIntro, {std::to_string(latest.size())}), " id=\"received-count\"");
  page += "<p><a href=\"/received.csv\">" + EscapeHtml(words.asCsv) + "</a> · <a href=\"/received.json\">" +
          EscapeHtml(words.asJson) + "</a></p>\n";
  page += "<div class=\"scroll\"><table class=\"sortable\" id=\"received\">\n" +
          HeadRow({words.call, words.category, words.latestVersion, words.qsosRead, words.versionColumn});
  for (const StoredEntry& entry : latest) {
    page += "<tr>" + Cell(entry.call) + Cell(entry.category) + Cell(entry.receivedUtc) + NumberCell(entry.qsos) +
            NumberCell(entry.version) + "</tr>\n";
  }
  page += "</tbody></table></div>\n";
  return page + End(language);
}

// The language link leads to the form, not to the refused address, which may answer only to POST.
std::string MessagePage(std::string_view title, std::string_view message, PageLanguage language) {
  return Start(title, language, "/") + Paragraph(message, " id=\"message\"") + End(language);
}

}  // namespace velmora

/*
 * Builds the HTML pages the robot answers with, as strings put together from top to bottom. A page
 * function opens with RobotPageStart, which writes the head and the navigation, appends its
 * sections and closes with RobotPageEnd. PublishedPage works the other way round: it takes the
 * bytes of a finished results page, rewrites the links and inserts navigation and notes. No state
 * is kept between calls, so a log already sent is carried on by a held token, which the check page
 * puts in hidden fields for /submit and /held/notes. Values are escaped where they are joined into
 * markup, and finished markup is put in after that.
 */
#include "site/robot_pages.h"

#include <algorithm>
#include <map>

#include "contest/entry_categories.h"
#include "reports/html_page.h"
#include "reports/html_text.h"
#include "reports/phrase_words.h"
#include "reports/results_page.h"
#include "site/robot_texts.h"

namespace velmora {
namespace {

// RobotPageStart hands this to PageStart for each page it opens. PublishedPage gets its page ready
// made, without these rules, so it repeats the nav.top layout in a style attribute: change both
// together.
constexpr std::string_view kFormStyle = R"(
form label{display:block;margin:0.6rem 0 0.2rem;font-weight:600}
form input[type=text],form input[type=email],form input[type=password],form input[type=search],form input[type=datetime-local],form select,form textarea{width:100%;box-sizing:border-box;font:inherit;padding:0.35rem;border:1px solid #aab3bc;border-radius:4px}
form textarea{font-family:ui-monospace,Consolas,monospace;font-size:0.85rem}
form button{font:inherit;padding:0.5rem 1rem;margin:0.75rem 0.5rem 0 0;border-radius:4px;border:1px solid #1f77b4;background:#1f77b4;color:#fff;max-width:100%;white-space:normal}
form button.second{background:#fff;color:#1f77b4}
form button.danger{background:#a4000f;border-color:#a4000f}
nav.top{display:flex;gap:1rem;flex-wrap:wrap;margin:0.25rem 0}
ul.errors li{color:#a4000f;font-weight:600}
.accepted{color:#1a7f37}.refused{color:#a4000f}
code.line{white-space:pre-wrap;overflow-wrap:anywhere;font-size:0.8rem}
.key dd{overflow-wrap:anywhere}
.done{background:#e6f4ea;border:1px solid #1a7f37;border-radius:6px;padding:0.5rem 0.75rem}
form.action{border:1px solid #d8dde3;border-radius:6px;padding:0.5rem 0.75rem;margin:0.75rem 0}
form.action h3{margin:0 0 0.25rem;font-size:1rem}form.action.danger{border-color:#a4000f}
@media (max-width:32rem){.key{grid-template-columns:1fr}.key dd{margin-bottom:0.35rem}}
)";

const char* CodeOf(PageLanguage language) { return TextsOf(language).languageCode; }

// The text is escaped, so it cannot carry a link; paragraphs with a link inside are built by hand
// further down. The attributes go in as they are and must begin with a space, or they would run
// into the tag name.
std::string Paragraph(std::string_view text, const char* attributes = "") {
  return std::string("<p") + attributes + ">" + EscapeHtml(text) + "</p>\n";
}

// Only the value is escaped. The name is written raw, so pass a literal.
std::string Hidden(const char* name, std::string_view value) {
  return std::string("<input type=\"hidden\" name=\"") + name + "\" value=\"" + EscapeHtml(value) + "\">";
}

// The name serves as the id too, which ties the label to its input, so a page can hold one field
// of each name. The name and type are written raw; the label and value are escaped.
std::string TextField(const char* name, const char* label, const char* type = "text", std::string_view value = "") {
  return std::string("<label for=\"") + name + "\">" + EscapeHtml(label) + "</label><input type=\"" + type +
         "\" id=\"" + name + "\" name=\"" + name + "\" maxlength=\"" + std::to_string(kLongestField) + "\" value=\"" +
         EscapeHtml(value) + "\">\n";
}

// An option is marked only when `chosen` equals a category exactly. With "" none is, and the
// browser shows the first option.
std::string CategorySelect(const RobotTexts& words, std::string_view chosen) {
  std::string html = "<label for=\"category\">" + EscapeHtml(words.category) +
                     "</label><select id=\"category\" name=\"category\">";
  // The empty value makes an untouched list post category="" and not the words shown to the
  // reader.
  html += "<option value=\"\">" + EscapeHtml(words.categoryFromHeader) + "</option>";
  for (const char* category : kEntryCategories) {
    // There is no value attribute, so the browser posts the option's text: the category as spelled
    // in kEntryCategories, whatever the page's language.
    html += std::string("<option") + (chosen == category ? " selected" : "") + ">" + EscapeHtml(category) + "</option>";
  }
  return html + "</select>\n";
}

// Writes the list alone, without a section around it. CheckPage and ReceiptPage open and close the
// section, which lets CheckPage add the address and the mail note below the list.
std::string ReceiptFacts(const StoredEntry& entry, PageLanguage language) {
  const RobotTexts& words = RobotTextsOf(language);
  std::string html = "<dl class=\"key\" id=\"receipt\">\n";
  html += KeyFact(words.receiptCode, "receipt-code", entry.receiptCode);
  html += KeyFact(words.call, "receipt-call", entry.call);
  html += KeyFact(words.category, "receipt-category", entry.category);
  html += KeyFact(words.qsosRead, "receipt-qsos", std::to_string(entry.qsos));
  html += KeyFact(words.claimedScore, "receipt-score", std::to_string(entry.claimedScore));
  html += "<dt>" + EscapeHtml(words.sha256) + "</dt><dd id=\"receipt-sha256\" translate=\"no\">" +
          EscapeHtml(entry.sha256) + "</dd>\n";
  html += KeyFact(words.receivedUtc, "receipt-time", entry.receivedUtc);
  html += KeyFact(words.versionColumn, "receipt-version", FillIn(words.version, {std::to_string(entry.version)}));
  html += "</dl>\n";
  return html;
}

std::string VersionsTable(const std::vector<StoredEntry>& versions, PageLanguage language) {
  // The heading below takes the call from the first version, so an empty list has to leave before
  // front() is reached.
  if (versions.empty()) return "";
  const RobotTexts& words = RobotTextsOf(language);
  std::string html = SectionStart(FillIn(words.versionsOf, {versions.front().call}));
  std::string rows;
  for (const StoredEntry& version : versions) {
    // No link: another version's receipt code belongs to whoever sent it.
    rows += "<tr>" + NumberCell(version.version) + Cell(version.receivedUtc) + NumberCell(version.qsos) +
            NumberCell(version.claimedScore) + "<td><code translate=\"no\">" + EscapeHtml(version.sha256) +
            "</code></td></tr>\n";
  }
  // The labels are given twice, to the head and to the rows, and the cells above follow the same
  // order. A new column has to go into all three places, or values stand under the wrong label.
  html += "<table class=\"stack\" id=\"versions\">\n" +
          HeadRow({words.versionColumn, words.receivedUtc, words.qsosRead, words.claimedScore, words.sha256}) +
          LabelledRows({words.versionColumn, words.receivedUtc, words.qsosRead, words.claimedScore, words.sha256}, rows);
  return html + "</tbody></table>\n</section>\n";
}

// The reason a note is counted under on the page.
std::string ReasonOf(const CheckNote& note, PageLanguage language) {
  const PageTexts& texts = TextsOf(language);
  // There is no default case, so a compiler that warns about unhandled enumerators can point here
  // when a NoteKind is added. Until it gets a case, such a note falls through to the empty reason
  // at the end.
  switch (note.kind) {
    case NoteKind::kNotCounted: {
      std::string reason;
      // Phrases are joined as "first; second". The joined text is the grouping key, so a note with
      // both phrases forms a group of its own, apart from notes with only one of them.
      for (const Phrase& phrase : note.what) reason += (reason.empty() ? "" : "; ") + Words(phrase, language);
      return reason;
    }
    case NoteKind::kRoundRepeat: return texts.roundRepeats;
    case NoteKind::kOutsidePeriod: return texts.outsidePeriod;
    case NoteKind::kExchange: return texts.invalidExchanges;
    case NoteKind::kUnlikeCall: return texts.unlikeCallsigns;
    case NoteKind::kPortableCall: return texts.portableCalls;
    case NoteKind::kReadNote: return texts.readNotes;
    case NoteKind::kFile: return texts.aboutTheFile;
  }
  return {};
}

// A number of 0 marks a note that belongs to no place in the log. The empty result is what
// NotesText tests to leave out the separator.
std::string WhereOf(const CheckNote& note, PageLanguage language) {
  return note.where.number == 0 ? std::string() : WhereWords(note.where, language);
}

// One section of notes: the counts by reason, then the first notes of each.
std::string NotesSection(const char* title, const char* id, const std::vector<const CheckNote*>& notes,
                         PageLanguage language) {
  const RobotTexts& words = RobotTextsOf(language);
  std::vector<std::pair<std::string, std::vector<const CheckNote*>>> reasons;  // in order of first appearance
  // Maps a reason to its index in `reasons`. The map alone would list the reasons alphabetically;
  // the vector keeps the order in which they came up.
  std::map<std::string, std::size_t> byReason;
  for (const CheckNote* note : notes) {
    std::string reason = ReasonOf(*note, language);
    // The index offered is the slot a new reason is about to take. For reasons A, B, A the first
    // two get 0 and 1; the third emplace changes nothing and finds 0. The key is copied here,
    // which is why the string may be moved from on the next line.
    const auto [found, added] = byReason.emplace(reason, reasons.size());
    if (added) reasons.push_back({std::move(reason), {}});
    reasons[found->second].second.push_back(note);
  }
  std::string html = "<section id=\"" + std::string(id) + "\">\n<h2>" + EscapeHtml(title) + " (" +
                     std::to_string(notes.size()) + ")</h2>\n";
  std::string counts;
  // These counts cover the full lists, including notes the cut below leaves off the page.
  for (const auto& [reason, list] : reasons) counts += "<tr>" + Cell(reason) + NumberCell(static_cast<long long>(list.size())) + "</tr>\n";
  html += "<h3>" + EscapeHtml(words.byReason) + "</h3>\n<table class=\"stack\" id=\"" + std::string(id) + "-counts\">\n" +
          HeadRow({words.reason, words.count}) + LabelledRows({words.reason, words.count}, counts) + "</tbody></table>\n";
  for (const auto& [reason, list] : reasons) {
    html += "<h3>" + EscapeHtml(reason) + " (" + std::to_string(list.size()) + ")</h3>\n";
    // A list of exactly kNotesShownPerReason is shown whole and gets no such line. NotesSections
    // uses the same limit to decide on the download button.
    if (list.size() > kNotesShownPerReason) {
      html += Paragraph(FillIn(words.firstOf, {std::to_string(kNotesShownPerReason), std::to_string(list.size())}),
                        " class=\"note\"");
    }
    std::string rows;
    for (std::size_t at = 0; at < list.size() && at < kNotesShownPerReason; ++at) {
      const CheckNote& note = *list[at];
      rows += "<tr>" + Cell(WhereOf(note, language)) + "<td class=\"wrap\">" + EscapeHtml(NoteText(note, language)) +
              "</td><td><code class=\"line\" translate=\"no\">" + EscapeHtml(note.line) + "</code></td></tr>\n";
    }
    html += "<table class=\"stack notes\">\n" + HeadRow({words.where, words.what, words.line}) +
            LabelledRows({words.where, words.what, words.line}, rows) + "</tbody></table>\n";
  }
  return html + "</section>\n";
}

}  // namespace

// Begins with "?", so it can only follow an address that has no query yet.
std::string LanguageQuery(PageLanguage language) { return std::string("?lang=") + CodeOf(language); }

// `here` is the address the language link leads back to, without a query, since "?lang=" is added
// to it. An answer to a posted form has no address of its own to reopen, so CheckPage passes "/"
// and the link leads to the form.
std::string RobotPageStart(std::string_view title, PageLanguage language, std::string_view here,
                           bool resultsPublished, bool onForm) {
  const RobotTexts& words = RobotTextsOf(language);
  std::string page = PageStart(title, TextsOf(language), kFormStyle);
  page += "<nav class=\"top\">";
  // The form links to everything else, never to itself.
  if (!onForm) page += "<a href=\"/" + LanguageQuery(language) + "\">" + EscapeHtml(words.backToForm) + "</a>";
  page += "<a href=\"/received" + LanguageQuery(language) + "\">" + EscapeHtml(words.logsReceived) + "</a>";
  // The link appears only once results are out, so each caller has to pass the current state on.
  if (resultsPublished) {
    page += "<a id=\"results-link\" href=\"/results/" + LanguageQuery(language) + "\">" + EscapeHtml(words.results) +
            "</a>";
  }
  // The other language's name, in that language.
  page += std::string("<a id=\"language\" hreflang=\"") + words.otherLanguageCode + "\" lang=\"" +
          words.otherLanguageCode + "\" translate=\"no\" href=\"" + EscapeHtml(here) + "?lang=" +
          words.otherLanguageCode + "\">" + EscapeHtml(words.otherLanguage) + "</a></nav>\n";
  return page;
}

std::string RobotPageEnd(PageLanguage language) { return PageEnd(TextsOf(language)); }

std::string NotesSections(const std::vector<CheckNote>& notes, PageLanguage language, const std::string& heldToken) {
  const RobotTexts& words = RobotTextsOf(language);
  // The lists hold pointers into `notes`, which stays unchanged while the sections are written, so
  // no note is copied.
  std::vector<const CheckNote*> notCounted, warnings;
  for (const CheckNote& note : notes) (note.kind == NoteKind::kNotCounted ? notCounted : warnings).push_back(&note);
  std::string html;
  if (!notCounted.empty()) html += NotesSection(words.notCounted, "not-counted", notCounted, language);
  // The warnings section is written even when there are none, to say so. The section of QSOs not
  // counted appears only when it has notes.
  if (warnings.empty()) {
    html += SectionStart(words.warnings) + Paragraph(words.noWarnings, " id=\"no-warnings\"") + "</section>\n";
  } else {
    html += NotesSection(words.warnings, "warnings", warnings, language);
  }
  // Some reason shows only its first notes: the whole list is a download.
  std::map<std::string, std::size_t> perReason;
  bool cut = false;
  // Once `cut` is true the || skips the counting, so later counts in perReason are incomplete and
  // good for nothing else. With a limit of 3, the fourth note of one reason would set it.
  for (const CheckNote& note : notes) cut = cut || ++perReason[ReasonOf(note, language)] > kNotesShownPerReason;
  // The download is asked for by token, so without one the button is left out even when the lists
  // were cut.
  if (cut && !heldToken.empty()) {
    html += "<form method=\"post\" action=\"/held/notes\" id=\"whole-list\">" + Hidden("held", heldToken) +
            Hidden("lang", CodeOf(language)) + "<button type=\"submit\" class=\"second\">" +
            EscapeHtml(FillIn(words.wholeList, {std::to_string(notes.size())})) + "</button></form>\n";
  }
  return html;
}

// Gives each note without a limit per reason, in the order of `notes` and not grouped as on the
// page. This is plain text, so nothing is escaped for HTML.
std::string NotesText(const std::vector<CheckNote>& notes, PageLanguage language) {
  const RobotTexts& words = RobotTextsOf(language);
  std::string text;
  for (const CheckNote& note : notes) {
    const std::string where = WhereOf(note, language);
    text += (note.kind == NoteKind::kNotCounted ? std::string(words.notCounted) + ": " : std::string()) +
            (where.empty() ? "" : where + ": ") + NoteText(note, language);
    // The log's line goes on a row of its own, indented by four spaces. A note without one takes a
    // single row.
    if (!note.line.empty()) text += "\n    " + note.line;
    text += "\n";
  }
  return text;
}

// The result is escaped already, and CheckPage and ReceiptPage put it straight into href and
// action attributes.
std::string ReceiptPath(std::string_view receiptCode) { return "/receipt/" + EscapeHtml(receiptCode); }

std::string FormPage(const FormState& state, PageLanguage language) {
  const RobotTexts& words = RobotTextsOf(language);
  // After the deadline the page has no form at all, only the closing time and whom to ask. This
  // branch returns by itself, so nothing below it runs when entries are closed.
  if (!state.open) {
    std::string page = RobotPageStart(words.closedTitle, language, "/", state.resultsPublished, true);
    page += Paragraph(FillIn(words.closed, {state.deadlineUtc}), " id=\"closed\"");
    if (state.contact.empty()) {
      page += Paragraph(words.askCommittee, " id=\"contact\"");
    } else {
      const std::string link = "<a id=\"contact-link\" translate=\"no\" href=\"mailto:" + EscapeHtml(state.contact) +
                               "\">" + EscapeHtml(state.contact) + "</a>";
      // The words are escaped first and the link filled in afterwards. The other way round, the
      // link's own tags would be shown as text.
      page += "<p id=\"contact\">" + FillIn(EscapeHtml(words.writeToCommittee), {link}) + "</p>\n";
    }
    return page + RobotPageEnd(language);
  }
  std::string page = RobotPageStart(words.formTitle, language, "/", state.resultsPublished, true);
  page += Paragraph(words.formIntro);
  page += Paragraph(FillIn(words.period, {state.periodStart, state.periodEnd}), " id=\"period\"");
  // The two texts take different values in a fixed order: deadline, grace and now, or deadline and
  // now. Without a grace period the text with three places would have nothing true to say.
  page += Paragraph(state.graceMinutes > 0
                        ? FillIn(words.deadlineWithGrace,
                                 {state.deadlineUtc, std::to_string(state.graceMinutes), state.nowUtc})
                        : FillIn(words.deadline, {state.deadlineUtc, state.nowUtc}),
                    " id=\"deadline\"");
  // A browser sends a file's contents only with multipart/form-data; with the default encoding
  // just its name would arrive.
  page += "<form method=\"post\" action=\"/submit\" enctype=\"multipart/form-data\" accept-charset=\"utf-8\">\n";
  // The action has no query, so the language travels as a field, and the answer can come in the
  // language of the form.
  page += Hidden("lang", CodeOf(language)) + "\n";
  page += "<section>\n";
  page += "<label for=\"log\">" + EscapeHtml(words.logFile) + "</label><input type=\"file\" id=\"log\" name=\"log\">\n";
  page += Paragraph(FillIn(words.sizeLimit, {SizeWords(state.sizeLimit, language)}), " class=\"note\"");
  page += "<label for=\"pasted\">" + EscapeHtml(words.pasteLog) +
          "</label><textarea id=\"pasted\" name=\"pasted\" rows=\"6\" spellcheck=\"false\"></textarea>\n";
  page += "</section>\n" + SectionStart(words.stationFields);
  page += TextField("call", words.call);
  page += CategorySelect(words, "");
  page += TextField("name", words.name);
  page += TextField("email", words.email, "email");
  page += TextField("club", words.club);
  page += TextField("operators", words.operators);
  page += "</section>\n";
  // Both buttons are named "action", and the browser sends only the one pressed. Pressing Enter in
  // a field uses the first submit button of the form, so the order here makes that an entry and
  // not a mere check.
  page += "<button type=\"submit\" name=\"action\" value=\"submit\" id=\"submit\">" + EscapeHtml(words.submit) +
          "</button><button type=\"submit\" name=\"action\" value=\"check\" id=\"check\" class=\"second\">" +
          EscapeHtml(words.checkOnly) + "</button>\n</form>\n";
  return page + RobotPageEnd(language);
}

std::string CheckPage(const SubmissionCheck& check, const std::optional<StoredEntry>& receipt,
                      const std::vector<StoredEntry>& versions, PageLanguage language, const MailNote& mail,
                      const CheckPageContext& context) {
  const RobotTexts& words = RobotTextsOf(language);
  // A refusal comes first, whatever the receipt says. An accepted log with a receipt was stored;
  // an accepted log without one was only checked.
  const char* title = !check.Accepted() ? words.refusedTitle : receipt ? words.acceptedTitle : words.checkTitle;
  std::string page = RobotPageStart(title, language, "/", context.resultsPublished);
  if (receipt) {
    page += SectionStart(words.receipt) + ReceiptFacts(*receipt, language);
    // The path serves as both the link's target and its visible text, so the entrant can copy it
    // from the page.
    const std::string path = ReceiptPath(receipt->receiptCode);
    page += "<p class=\"note\">" +
            FillIn(EscapeHtml(words.receiptAddress), {"<a id=\"receipt-link\" href=\"" + path +
                                                           LanguageQuery(language) + "\">" + path + "</a>"}) +
            "</p>\n";
    // The address is the entrant's own text, not a word of the page.
    const std::string given = "<span translate=\"no\">" + EscapeHtml(mail.given) + "</span>";
    // Three cases: queued names the address, text given but not queued is shown as no address, and
    // with neither there is no line on mail.
    if (mail.queued) page += "<p id=\"mail-note\" class=\"note\">" + FillIn(EscapeHtml(words.mailQueued), {given}) + "</p>\n";
    if (!mail.queued && !mail.given.empty()) {
      page += "<p id=\"mail-note\" class=\"note\">" + FillIn(EscapeHtml(words.mailNotAddress), {given}) + "</p>\n";
    }
    page += "</section>\n";
  } else if (check.Accepted()) {
    page += Paragraph(words.checkOnlyNote, " id=\"check-only\" class=\"accepted\"");
    // The next step: the same log, entered as it is.
    if (context.open && !context.heldToken.empty()) {
      // The token stands in for the log, so nothing is uploaded again. The button has no name, so
      // the action has to be a hidden field here, unlike on the first form.
      page += "<form method=\"post\" action=\"/submit\" enctype=\"multipart/form-data\" id=\"submit-held\">" +
              Hidden("held", context.heldToken) + Hidden("lang", CodeOf(language)) + Hidden("action", "submit") +
              "<button type=\"submit\" id=\"submit-this\">" + EscapeHtml(words.submitThisLog) + "</button></form>\n";
    }
  }
  if (!check.Accepted()) {
    page += SectionStart(words.errors) + "<ul class=\"errors\" id=\"errors\">\n";
    for (const SubmissionError& error : check.errors) page += "<li>" + EscapeHtml(RefusalText(error, language)) + "</li>\n";
    page += "</ul>\n";
    // What the form can give: asked here, and the same log sent again.
    const bool mendable = std::all_of(check.errors.begin(), check.errors.end(),
                                      [](const SubmissionError& error) { return error.FormCanMend(); });
    // One error the form cannot mend is enough to leave this form out, since sending the same log
    // again would be refused for it once more.
    if (mendable && !context.heldToken.empty()) {
      // Only what was refused is asked for. A log lacking both call and category gets both fields,
      // while one with an unknown category gets just the list.
      bool needsCall = false, needsCategory = false;
      for (const SubmissionError& error : check.errors) {
        needsCall = needsCall || error.refusal == Refusal::kNoCall || error.refusal == Refusal::kNoCallInHeader;
        needsCategory = needsCategory || error.refusal == Refusal::kNoCategory ||
                        error.refusal == Refusal::kUnknownCategory;
      }
      page += "<form method=\"post\" action=\"/submit\" enctype=\"multipart/form-data\" accept-charset=\"utf-8\" "
              "id=\"mend\">" + Paragraph(words.mendIntro) + Hidden("held", context.heldToken) +
              Hidden("lang", CodeOf(language));
      // Filled with the call the check holds, which may be empty. The category list starts with
      // nothing chosen, because the one given was missing or unknown.
      if (needsCall) page += TextField("call", words.call, "text", check.call);
      if (needsCategory) page += CategorySelect(words, "");
      page += "<button type=\"submit\" name=\"action\" value=\"submit\" id=\"send-again\">" +
              EscapeHtml(words.sendAgain) + "</button><button type=\"submit\" name=\"action\" value=\"check\" "
              "class=\"second\">" + EscapeHtml(words.checkOnly) + "</button></form>\n";
    }
    page += "</section>\n";
  }
  // An empty format leaves out everything read from the log: summary, header, notes and report. A
  // refused log that has a format still shows them below its errors.
  if (!check.format.empty()) {
    page += SectionStart(words.summary) + "<dl class=\"key\" id=\"check-summary\">\n";
    page += KeyFact(words.call, "check-call", check.call);
    page += KeyFact(words.category, "check-category", check.category);
    page += KeyFact(words.format, "check-format", check.format);
    page += KeyFact(words.qsosRead, "check-qsos", std::to_string(check.qsos));
    page += KeyFact(words.claimedScore, "check-score", std::to_string(check.claimedScore));
    // The plug-in's own summary, byte for byte as it writes it.
    page += "</dl>\n<div class=\"scroll\"><pre id=\"summary-text\" translate=\"no\">" + EscapeHtml(check.summaryText) +
            "</pre></div>\n</section>\n";
    if (!check.header.empty()) {
      std::string rows;
      for (const auto& [tag, value] : check.header) {
        rows += "<tr>" + Cell(tag) + "<td class=\"wrap\" translate=\"no\">" + EscapeHtml(value) + "</td></tr>\n";
      }
      page += SectionStart(words.header) + "<table class=\"stack\" id=\"header\">\n" + HeadRow({words.tag, words.value}) +
              LabelledRows({words.tag, words.value}, rows) + "</tbody></table>\n</section>\n";
    }
    page += NotesSections(check.warnings, language, context.heldToken);
    // velmora score's own report, in its English: on English pages only.
    if (!check.reportText.empty()) {
      page += "<details><summary>" + EscapeHtml(words.wholeReport) +
              "</summary><div class=\"scroll\"><pre id=\"report\">" + EscapeHtml(check.reportText) +
              "</pre></div></details>\n";
    }
  }
  // Adds nothing when the caller passes no versions.
  page += VersionsTable(versions, language);
  return page + RobotPageEnd(language);
}

// Passes the receipt's own path as `here`, so changing the language stays on this receipt.
std::string ReceiptPage(const StoredEntry& entry, const std::vector<StoredEntry>& versions, PageLanguage language,
                        bool resultsPublished) {
  const RobotTexts& words = RobotTextsOf(language);
  std::string page = RobotPageStart(FillIn(words.receiptTitle, {entry.call, std::to_string(entry.version)}), language,
                                    ReceiptPath(entry.receiptCode), resultsPublished);
  page += SectionStart(words.receipt) + ReceiptFacts(entry, language) + "</section>\n";
  // The receipt's code is the entrant's own: it opens their private report
  // in the published results.
  if (resultsPublished) {
    // The language is in the action's query here. That works because the form is posted; a GET
    // form would replace the query with its own fields.
    page += "<form method=\"post\" action=\"" + ReceiptPath(entry.receiptCode) + "/report" + LanguageQuery(language) +
            "\"><button type=\"submit\" id=\"open-report\">" + EscapeHtml(words.openReport) + "</button></form>\n";
  }
  page += VersionsTable(versions, language);
  return page + RobotPageEnd(language);
}

// With no logs yet the page still has its count of 0 and an empty table.
std::string ReceivedPage(const std::vector<StoredEntry>& latest, PageLanguage language, bool resultsPublished) {
  const RobotTexts& words = RobotTextsOf(language);
  std::string page = RobotPageStart(words.receivedTitle, language, "/received", resultsPublished);
  page += Paragraph(FillIn(words.receivedIntro, {std::to_string(latest.size())}), " id=\"received-count\"");
  // These two addresses carry no language, as ReceivedCsv and ReceivedJson take none.
  page += "<p><a href=\"/received.csv\">" + EscapeHtml(words.asCsv) + "</a> · <a href=\"/received.json\">" +
          EscapeHtml(words.asJson) + "</a></p>\n";
  std::string rows;
  for (const StoredEntry& entry : latest) {
    rows += "<tr>" + Cell(entry.call) + Cell(entry.category) + Cell(entry.receivedUtc) + NumberCell(entry.qsos) +
            NumberCell(entry.version) + "</tr>\n";
  }
  page += "<table class=\"sortable stack\" id=\"received\">\n" +
          HeadRow({words.call, words.category, words.latestVersion, words.qsosRead, words.versionColumn}) +
          LabelledRows({words.call, words.category, words.latestVersion, words.qsosRead, words.versionColumn}, rows) +
          "</tbody></table>\n";
  return page + RobotPageEnd(language);
}

// Works in two steps: one pass copies the page and rewrites its links, then navigation, notes and
// extra markup are inserted around the content. `name` is the page's file name; `state.self`, when
// set, is the address it is served under instead of its place in /results/.
std::string PublishedPage(std::string_view bytes, std::string_view name, PageLanguage language,
                          const PublishedState& state) {
  const RobotTexts& words = RobotTextsOf(language);
  const std::string query = LanguageQuery(language);
  std::string page;
  // Room for the added links: a page of 100,000 bytes reserves 105,512. It only saves
  // reallocations, and a page that grows further is still built correctly.
  page.reserve(bytes.size() + bytes.size() / 20 + 512);
  // Each relative link to another page of the results keeps the language.
  constexpr std::string_view kHref = "href=\"";
  // `at` is the first byte not copied yet. Each way through the loop must copy everything before
  // moving it on, or part of the page is lost. When no complete href is left, the rest is copied
  // as it stands.
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t href = bytes.find(kHref, at);
    if (href == std::string_view::npos) {
      page.append(bytes.substr(at));
      break;
    }
    const std::size_t start = href + kHref.size(), end = bytes.find('"', start);
    if (end == std::string_view::npos) {
      page.append(bytes.substr(at));
      break;
    }
    const std::string_view target = bytes.substr(start, end - start);
    // A bare file name such as "UA3ABC.html" counts as relative. "/received", "#top", "mailto:a"
    // and "a.html?x" each hold one of these characters and are left alone, as is a name with a
    // folder in it.
    const bool relative = !target.empty() && target.find_first_of(":/?#") == std::string_view::npos;
    page.append(bytes.substr(at, start - at));
    // Served under another address, a bare name would resolve against that address, so it is given
    // its full place.
    if (relative && !state.self.empty()) page += "/results/";
    page.append(target);
    // Only pages take the language; a link to another kind of file keeps its address unchanged.
    if (relative && target.ends_with(".html")) page += query;
    // Stops at the closing quote, which is copied by whichever step comes next.
    at = end;
    // Beside each entrant on the results table, their certificate.
    const std::size_t close = bytes.find("</a>", end);
    // Only links to other pages from the results page itself qualify. Its link to itself is
    // excluded, and without a closing tag there is no place to put the certificate.
    if (state.certificates && name == kResultsPageName && relative && target.ends_with(".html") &&
        target != kResultsPageName && close != std::string_view::npos) {
      // Copies from the closing quote through "</a>", 4 characters, so that the new link stands
      // after the entrant's and not inside it. An href within that stretch would not be rewritten.
      page.append(bytes.substr(at, close + 4 - at));
      // The link's own file name, already as an address holds it.
      page += " <a class=\"certificate\" href=\"/results/certificate/" +
              std::string(target.substr(0, target.size() - 5)) + ".pdf" + query + "\">PDF</a>";
      at = close + 4;
    }
  }
  // Built after the pass above, so these links are not rewritten and have to be complete. Without
  // `self` the language link is made from the file name, which needs UrlPathOf; `self` is an
  // address already.
  const std::string nav = "<nav class=\"top\" style=\"display:flex;gap:1rem;flex-wrap:wrap;margin:0.25rem 0\"><a href=\"/" +
                          query + "\">" + EscapeHtml(words.backToForm) + "</a><a href=\"/received" + query + "\">" +
                          EscapeHtml(words.logsReceived) + "</a><a id=\"language\" hreflang=\"" +
                          words.otherLanguageCode + "\" lang=\"" + words.otherLanguageCode +
                          "\" translate=\"no\" href=\"" +
                          (state.self.empty() ? "/results/" + EscapeHtml(UrlPathOf(name)) : EscapeHtml(state.self)) +
                          "?lang=" +
                          words.otherLanguageCode + "\">" + EscapeHtml(words.otherLanguage) + "</a></nav>\n";
  const std::string kind = state.preliminary ? FillIn(words.preliminaryResults, {state.appealsUntilUtc})
                                             : std::string(words.finalResults);
  std::string note = "<p id=\"publication\" class=\"" + std::string(state.preliminary ? "preliminary" : "final") +
                     "\"><strong>" + EscapeHtml(kind) + "</strong></p>\n";
  if (!state.note.empty()) note += "<p id=\"private-note\">" + EscapeHtml(state.note) + "</p>\n";
  // Put in as markup, unlike `note`, which is escaped. Relative links in it get neither the
  // /results/ prefix nor the language.
  note += state.lead;
  // On a page served under its own address the certificate is offered at the top. The ending is
  // tested first, so cutting the 5 characters of ".html" cannot run past the start of the name.
  if (state.certificates && !state.self.empty() && name.ends_with(".html")) {
    note += "<p><a id=\"certificate-link\" href=\"" + CertificatePath(name.substr(0, name.size() - 5)) + query + "\">" +
            EscapeHtml(words.certificate) + "</a></p>\n";
  }
  const std::size_t main = page.find("<main>\n");
  // 7 is the length of "<main>\n", so the text lands just inside the element. A page without that
  // exact line is returned without navigation and notes.
  if (main != std::string::npos) page.insert(main + 7, nav + note);
  // Searched only after the insertion above, which moves everything behind it. The last "</main>"
  // is taken, so `extra` closes the content.
  const std::size_t end = page.rfind("</main>");
  if (end != std::string::npos) page.insert(end, state.extra);
  return page;
}

std::string CertificatePath(std::string_view fileBase) {
  // ".pdf" is added before the conversion, so the whole file name is turned into an address at
  // once. Pass the plain name here, not one taken from a link, which would be converted twice.
  return "/results/certificate/" + EscapeHtml(UrlPathOf(std::string(fileBase) + ".pdf"));
}

// A message whose ways on lead to the results: both the language link and the link below the text
// go to /results/, not to the page that was asked for.
std::string PrivatePage(std::string_view title, std::string_view message, PageLanguage language) {
  const RobotTexts& words = RobotTextsOf(language);
  return RobotPageStart(title, language, "/results/") + Paragraph(message, " id=\"message\"") +
         "<p><a id=\"results-link\" href=\"/results/" + LanguageQuery(language) + "\">" + EscapeHtml(words.results) +
         "</a></p>\n" + RobotPageEnd(language);
}

// Like PrivatePage, but the language link leads to the form, and no link is added below the
// message.
std::string MessagePage(std::string_view title, std::string_view message, PageLanguage language) {
  return RobotPageStart(title, language, "/") + Paragraph(message, " id=\"message\"") + RobotPageEnd(language);
}

}  // namespace velmora

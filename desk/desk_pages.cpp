/*
 * Builds the desk's pages as HTML strings from data the caller has already fetched; nothing here
 * reads a store or changes one. A page starts with RobotPageStart, adds the DeskBar if someone is
 * signed in, then its sections, and ends with RobotPageEnd. Values are escaped where they join the
 * markup, and ready fragments such as paths and form fields are joined as they are, so that
 * nothing is escaped twice. The forms that post for a signed-in member carry CsrfField. The done
 * argument is matched against known words and never printed itself.
 */
#include "desk/desk_pages.h"

#include "contest/ascii.h"
#include "contest/entry_categories.h"
#include "desk/desk_page_parts.h"
#include "desk/desk_texts.h"
#include "reports/html_page.h"
#include "reports/html_text.h"
#include "site/robot_pages.h"
#include "site/robot_texts.h"

namespace velmora {
namespace {

// Both sides are upper-cased first, so "ab" is found in "1ABC". An empty part is found in any
// text.
bool Contains(std::string_view text, std::string_view part) {
  return AsciiUpper(text).find(AsciiUpper(part)) != std::string::npos;
}

// The entry's ruling and the forms that change it: each action a box of its
// own with its reason field, withdrawing marked as the one that removes an
// entrant from the results.
std::string ChangeForms(const StoredEntry& latest, const Ruling& ruling, const DeskSession& session,
                        PageLanguage language) {
  const DeskTexts& words = DeskTextsOf(language);
  const RobotTexts& robot = RobotTextsOf(language);
  // An empty category in the ruling means that the committee has not moved the entry, so the
  // entrant's own category stands. EntriesPage and EntryPage use the same rule; all three must
  // agree or the desk would show different categories for one entry.
  const std::string category = ruling.category.empty() ? latest.category : ruling.category;
  // The call is first made fit for a URL and then escaped for the attribute. The lambda below
  // inserts action as it stands, so this is the place where it has to be made ready.
  const std::string action = "/desk/entry/" + EscapeHtml(UrlPathOf(latest.call)) + "/change";
  std::string html = SectionStart(words.changes) + "<dl class=\"key\" id=\"ruling\">\n";
  // The "as entered" words are added only when the ruling names no category, which tells the
  // entrant's choice from the committee's, even if both chose the same one.
  html += KeyFact(robot.category, "ruling-category",
                  category + (ruling.category.empty() ? std::string(" (") + words.asEntered + ")" : ""));
  html += KeyFact(words.status, "ruling-status", StatusText(ruling, language));
  html += "</dl>\n";
  // One id serves four purposes: the form's id, the start of the reason field's id, the target of
  // its label, and the submitted action value. For "withdraw" the field is "withdraw-reason" and
  // the post carries action=withdraw. Changing an id therefore changes what the server receives.
  // The fields argument is inserted raw and must be finished markup.
  auto form = [&](const char* id, const std::string& fields, const char* button, bool danger = false,
                  const char* note = nullptr) {
    return "<form method=\"post\" action=\"" + action + "\" id=\"" + id + "\" class=\"action" +
           std::string(danger ? " danger" : "") + "\"><h3>" + EscapeHtml(button) + "</h3>" +
           (note != nullptr ? Paragraph(note, " class=\"note\"") : std::string()) + CsrfField(session, language) +
           fields + "<label for=\"" + id + "-reason\">" + EscapeHtml(words.reason) + "</label><input type=\"text\" id=\"" +
           id + "-reason\" name=\"reason\" maxlength=\"500\" required><button type=\"submit\" name=\"action\" value=\"" +
           id + "\"" + (danger ? " class=\"danger\"" : "") + ">" + EscapeHtml(button) + "</button></form>\n";
  };
  std::string choices = "<label for=\"new-category\">" + EscapeHtml(robot.category) +
                        "</label><select id=\"new-category\" name=\"category\">";
  for (const char* option : kEntryCategories) {
    // The category in force is preselected, found by exact comparison with the list's spelling.
    choices += std::string("<option") + (category == option ? " selected" : "") + ">" + EscapeHtml(option) + "</option>";
  }
  html += form("category", choices + "</select>", words.moveTo);
  // Check log and withdrawal are separate flags, and for each only the form that reverses its
  // present value is offered. With the category form that makes three forms at a time. A withdrawn
  // check log, for example, gets "full-entry" and "reinstate".
  html += ruling.checkLog ? form("full-entry", "", words.makeFullEntry) : form("check-log", "", words.markCheckLog);
  html += ruling.withdrawn ? form("reinstate", "", words.reinstate)
                           : form("withdraw", "", words.withdraw, true, words.withdrawNote);
  return html + "</section>\n";
}

std::string TrailTable(const std::vector<AuditRecord>& trail, PageLanguage language) {
  const DeskTexts& words = DeskTextsOf(language);
  std::string html = SectionStart(words.trail);
  // Returns before the table is begun, so this path closes only the section.
  if (trail.empty()) return html + Paragraph(words.noChanges, " id=\"no-changes\"") + "</section>\n";
  std::string rows;
  for (const AuditRecord& record : trail) {
    // Who and why are the members' own texts.
    rows += "<tr>" + NumberCell(record.position) + Cell(record.atUtc) + "<td translate=\"no\">" +
            EscapeHtml(record.member) + "</td>" + Cell(ChangeWords(record.change, language)) +
            "<td class=\"wrap\" translate=\"no\">" + EscapeHtml(ReasonWords(record.reason, language)) + "</td></tr>\n";
  }
  // The headings are passed twice, once for the head row and once to label the cells of each row.
  // Both lists must keep the order of the cells built above, or a value would stand under another
  // column's name. The same holds for the other tables here.
  html += "<table class=\"stack\" id=\"trail\">\n" + HeadRow({"#", words.when, words.who, words.what, words.why}) +
          LabelledRows({"#", words.when, words.who, words.what, words.why}, rows);
  return html + "</tbody></table>\n</section>\n";
}

}  // namespace

std::string MailPage(const std::vector<ReceiptMail>& mails, bool mailOn, const DeskSession& session,
                     PageLanguage language, std::string_view done) {
  const DeskTexts& words = DeskTextsOf(language);
  const RobotTexts& robot = RobotTextsOf(language);
  std::string page = RobotPageStart(words.mailTitle, language, "/desk/mail") + DeskBar(session, language);
  // Only "send-again" has a confirmation on this page; any other value gives empty text, and Done
  // then adds nothing.
  page += Done(done == "send-again" ? words.doneSendAgain : "");
  page += Paragraph(words.mailIntro);
  if (!mailOn) page += Paragraph(words.mailOff, " id=\"mail-off\" class=\"refused\"");
  // This comes after the notice that mail is off, so a desk with mail off and no letters shows
  // both messages.
  if (mails.empty()) return page + Paragraph(words.noMail, " id=\"no-mail\"") + RobotPageEnd(language);
  std::string rows;
  for (const ReceiptMail& mail : mails) {
    // The last choice is the fallback: any state other than sent, failed or held is shown as
    // waiting.
    const char* state = mail.state == "sent"     ? words.sent
                        : mail.state == "failed" ? words.failed
                        : mail.state == "held"   ? words.held
                                                 : words.waiting;
    rows += "<tr class=\"" + EscapeHtml(mail.state) + "\"><td><a href=\"" + EntryPath(mail.call, language) + "\">" +
            EscapeHtml(mail.call) + "</a></td>" + NumberCell(mail.version) +
            Cell(mail.kind == "new-version"   ? words.newVersionMail
                 : mail.kind == "preliminary" ? words.preliminaryMail
                 : mail.kind == "final"       ? words.finalMail
                 : mail.kind == "decision"    ? words.decisionMail
                                              : words.receiptMail) +
            "<td class=\"wrap\" translate=\"no\">" + EscapeHtml(mail.address) + "</td>" + Cell(state) +
            NumberCell(mail.attempts) + "<td class=\"wrap\" translate=\"no\">" + EscapeHtml(mail.lastError) + "</td>" +
            Cell(mail.state == "sent" ? mail.sentUtc : mail.state == "failed" ? "" : mail.nextAttemptUtc) + "<td>";
    // Only letters that are finished, well or badly, can be sent again. Held and waiting ones
    // still have a next attempt, so their last cell stays empty, but it is still written to keep
    // the row as long as the heading.
    if (mail.state == "sent" || mail.state == "failed") {
      rows += "<form method=\"post\" action=\"/desk/mail/" + EscapeHtml(UrlPathOf(mail.mailId)) +
              "/send-again\">" + CsrfField(session, language) + "<button type=\"submit\" class=\"send-again\">" +
              EscapeHtml(words.sendAgain) + "</button></form>";
    }
    rows += "</td></tr>\n";
  }
  page += "<table class=\"stack\" id=\"mails\">\n" +
          HeadRow({robot.call, robot.versionColumn, words.mailKind, words.address, words.mailState, words.attempts,
                   words.lastError, words.nextOrSent, ""}) +
          LabelledRows({robot.call, robot.versionColumn, words.mailKind, words.address, words.mailState,
                        words.attempts, words.lastError, words.nextOrSent, ""},
                       rows);
  page += "</tbody></table>\n";
  return page + RobotPageEnd(language);
}

namespace {

// How the published run is out, in words.
std::string PublicationWords(const Publication& publication, PageLanguage language) {
  const DeskTexts& words = DeskTextsOf(language);
  if (publication.kind == PublicationKind::kFinal) return words.publishedFinal;
  // Keeps the first 16 characters, which is a date and time to the minute: "2030-05-01 18:00:00"
  // becomes "2030-05-01 18:00". Shorter or empty text passes through whole, because substr from
  // position 0 does not throw.
  return FillIn(words.publishedPreliminary, {std::string_view(publication.appealsUntilUtc).substr(0, 16)});
}

// The publish form of one run: preliminary with its appeals deadline, or
// final; each entrant's report private unless ticked.
std::string PublishForm(const std::string& base, std::string_view idSuffix, std::string_view appealsUntil,
                        const DeskSession& session, PageLanguage language) {
  const DeskTexts& words = DeskTextsOf(language);
  const std::string id(idSuffix);
  // One control a line, so that the cell stays as narrow as its words.
  return "<form method=\"post\" action=\"" + base + "publish\" class=\"publish-form\">" + CsrfField(session, language) +
         "<label for=\"kind-" + id + "\">" + EscapeHtml(words.publishAs) + "</label><br><select id=\"kind-" + id +
         "\" name=\"kind\"><option value=\"preliminary\" selected>" + EscapeHtml(words.asPreliminary) +
         "</option><option value=\"final\">" + EscapeHtml(words.asFinal) + "</option></select><br><label for=\"until-" +
         id + "\">" + EscapeHtml(words.appealsUntil) + "</label><br><input type=\"text\" id=\"until-" + id +
         "\" name=\"appeals-until\" value=\"" + EscapeHtml(appealsUntil) +
         "\" maxlength=\"16\" size=\"16\"><br><label><input type=\"checkbox\" name=\"reports\" value=\"public\"> " +
         EscapeHtml(words.reportsPublic) + "</label><br><button type=\"submit\" class=\"publish\">" +
         EscapeHtml(words.publish) + "</button></form>";
}

}  // namespace

namespace {

// The certificates' title, three signers and logo.
std::string LookSection(const CertificateLook& look, const DeskSession& session, PageLanguage language) {
  const DeskTexts& words = DeskTextsOf(language);
  std::string html = SectionStart(words.lookTitle) + Paragraph(words.lookIntro);
  // The form carries a file, and without the multipart encoding a browser would send only the
  // file's name.
  html += "<form method=\"post\" action=\"/desk/certificates\" enctype=\"multipart/form-data\" "
          "accept-charset=\"utf-8\" id=\"look\">" + CsrfField(session, language) + "\n";
  html += "<label for=\"title\">" + EscapeHtml(words.titleField) + "</label><input type=\"text\" id=\"title\" "
          "name=\"title\" maxlength=\"200\" value=\"" + EscapeHtml(look.title) + "\">\n";
  // Three fields are shown whatever the number of stored signers. Positions count from 0 and names
  // from 1: with one stored signer, "signer-1" holds that name while "signer-2" and "signer-3" are
  // empty. The test against size keeps the index inside the list.
  for (std::size_t at = 0; at < 3; ++at) {
    const std::string id = "signer-" + std::to_string(at + 1);
    html += "<label for=\"" + id + "\">" + EscapeHtml(FillIn(words.signerField, {std::to_string(at + 1)})) +
            "</label><input type=\"text\" id=\"" + id + "\" name=\"" + id + "\" maxlength=\"100\" value=\"" +
            EscapeHtml(at < look.signers.size() ? look.signers[at] : std::string()) + "\">\n";
  }
  html += "<label for=\"logo\">" + EscapeHtml(words.logoField) + "</label><input type=\"file\" id=\"logo\" "
          "name=\"logo\" accept=\"image/png\">\n";
  // A file field cannot show what was uploaded before, so a stored logo is reported in words. The
  // box to remove it appears only when there is one.
  if (!look.logoPng.empty()) {
    html += "<p id=\"logo-set\">" + EscapeHtml(words.logoSet) + " <label><input type=\"checkbox\" name=\"remove-logo\" "
            "value=\"yes\"> " + EscapeHtml(words.removeLogo) + "</label></p>\n";
  }
  html += "<button type=\"submit\" id=\"save-look\">" + EscapeHtml(words.saveLook) + "</button></form>\n</section>\n";
  return html;
}

}  // namespace

std::string RunsPage(const std::vector<CheckRun>& runs, const CheckProgress& progress,
                     const std::optional<Publication>& published, std::string_view appealsUntil,
                     const CertificateLook& look, const DeskSession& session, PageLanguage language,
                     std::string_view done) {
  const DeskTexts& words = DeskTextsOf(language);
  std::string page = RobotPageStart(words.runsTitle, language, "/desk/runs") + DeskBar(session, language);
  // The confirmation of a started check depends on progress.running too: a short run may have
  // ended before this page is built, and "started" would then stand beside the button for a new
  // one.
  page += Done(done == "publish"                       ? words.donePublish
               : done == "look"                        ? words.doneLook
               : done == "check" && progress.running ? words.doneCheck
                                                       : "");
  page += Paragraph(words.runsIntro);
  // While a run is under way its counts take the place of the button, in line with
  // DeskChecker::Start, which refuses a second run. Both counts are 0 until the run has chosen its
  // entries.
  if (progress.running) {
    page += Paragraph(FillIn(words.checkRunning, {std::to_string(progress.read), std::to_string(progress.total)}),
                      " id=\"progress\"");
  } else {
    // The error stays in the progress until the next Start replaces it, so a failure is still
    // shown on later visits, together with the button to try again.
    if (!progress.error.empty()) page += Paragraph(FillIn(words.checkFailed, {progress.error}), " id=\"failed\" class=\"refused\"");
    page += "<form method=\"post\" action=\"/desk/check\">" + CsrfField(session, language) +
            "<button type=\"submit\" id=\"check-now\">" + EscapeHtml(words.checkNow) + "</button></form>\n";
  }
  for (const CheckRun& run : runs) {
    // Needs both the run's own flag and the publication's details; published is optional and may
    // be read only after this test.
    if (run.published && published) {
      page += "<p id=\"published\">" + EscapeHtml(words.publishedNote) + "<a href=\"/results/" +
              LanguageQuery(language) + "\">/results/</a> (<code translate=\"no\">" + EscapeHtml(run.runId) +
              "</code>): " + EscapeHtml(PublicationWords(*published, language)) + "</p>\n";
    }
  }
  if (runs.empty()) {
    // A check under way is no "no check yet".
    if (!progress.running) page += Paragraph(words.noRuns, " id=\"no-runs\"");
    // The certificate form does not depend on any run, so it is shown on this early return as
    // well.
    return page + LookSection(look, session, language) + RobotPageEnd(language);
  }
  std::string rows;
  for (const CheckRun& run : runs) {
    // Escaped once here and ending in a slash, because the file links below and PublishForm add
    // their names directly to it.
    const std::string base = "/desk/runs/" + EscapeHtml(UrlPathOf(run.runId)) + "/";
    rows += "<tr" + std::string(run.published ? " class=\"published\"" : "") + "><td><code translate=\"no\">" +
            EscapeHtml(run.runId) + "</code></td><td>" + EscapeHtml(run.startedUtc) + "<br>" +
            EscapeHtml(run.finishedUtc) + "</td><td translate=\"no\">" + EscapeHtml(run.member) + "</td>" +
            NumberCell(run.logs) + "<td class=\"wrap\">" + EscapeHtml(RunOptionsWords(run.options, language)) +
            "</td><td class=\"wrap\"><a class=\"results\" href=\"" + base + "index.html" + LanguageQuery(language) +
            "\">" + EscapeHtml(words.results) + "</a> · <a href=\"" + base + "results.csv\">CSV</a> · <a href=\"" + base +
            "not-checked.txt\">" + EscapeHtml(words.notCheckedList) + "</a> · <a class=\"certificates-zip\" href=\"" +
            base + "certificates.zip\">" + EscapeHtml(words.certificatesZip) + "</a></td><td class=\"wrap\">";
    // The published run may be published again: final after its appeals.
    if (run.published && published) {
      rows += "<strong>" + EscapeHtml(words.published) + ": " + EscapeHtml(PublicationWords(*published, language)) +
              "</strong>";
    }
    // The row's index, found by subtracting addresses. This works because run is a reference into
    // the vector; with a copy the result would be meaningless. The first row gets "kind-0" and
    // "until-0".
    rows += PublishForm(base, std::to_string(&run - runs.data()), appealsUntil, session, language);
    rows += "</td></tr>\n";
  }
  page += "<table class=\"stack\" id=\"runs\">\n" +
          HeadRow({"#", words.startedFinished, words.by, words.logsChecked, words.options, words.files, ""}) +
          LabelledRows({"#", words.startedFinished, words.by, words.logsChecked, words.options, words.files, ""}, rows);
  page += "</tbody></table>\n";
  return page + LookSection(look, session, language) + RobotPageEnd(language);
}

std::string MembersPage(const std::vector<std::string>& members, const std::vector<MemberEvent>& events,
                        const DeskSession& session, PageLanguage language) {
  const DeskTexts& words = DeskTextsOf(language);
  std::string page = RobotPageStart(words.membersTitle, language, "/desk/members") + DeskBar(session, language);
  page += Paragraph(words.membersIntro);
  page += "<ul id=\"members\">\n";
  // Names are marked as not for translation, so that a browser's translator does not alter them.
  for (const std::string& member : members) page += "<li translate=\"no\">" + EscapeHtml(member) + "</li>\n";
  page += "</ul>\n" + SectionStart(words.signIns);
  std::string rows;
  // With no events the loop adds nothing and the table is left with its headings alone.
  for (const MemberEvent& event : events) {
    rows += "<tr>" + Cell(event.atUtc) + "<td translate=\"no\">" + EscapeHtml(event.member) + "</td>" +
            Cell(EventWords(event.event, language)) + Cell(event.address) + "</tr>\n";
  }
  page += "<table class=\"stack\" id=\"sign-ins\">\n" + HeadRow({words.when, words.who, words.what, words.address}) +
          LabelledRows({words.when, words.who, words.what, words.address}, rows) + "</tbody></table>\n</section>\n";
  return page + RobotPageEnd(language);
}

std::string LatePage(const DeskSession& session, PageLanguage language) {
  const DeskTexts& words = DeskTextsOf(language);
  const RobotTexts& robot = RobotTextsOf(language);
  std::string page = RobotPageStart(words.lateTitle, language, "/desk/late") + DeskBar(session, language);
  page += Paragraph(words.lateIntro);
  // Multipart because the log is uploaded as a file along with the text fields.
  page += "<form method=\"post\" action=\"/desk/late\" enctype=\"multipart/form-data\" accept-charset=\"utf-8\">" +
          CsrfField(session, language) + "\n";
  page += "<label for=\"log\">" + EscapeHtml(robot.logFile) + "</label><input type=\"file\" id=\"log\" name=\"log\">\n";
  // The name is used for the label's target, the id and the submitted field, so it must be unique
  // on the page. It is inserted unescaped and must be a plain literal; the label is escaped.
  auto field = [](const char* name, const char* label) {
    return std::string("<label for=\"") + name + "\">" + EscapeHtml(label) + "</label><input type=\"text\" id=\"" + name +
           "\" name=\"" + name + "\" maxlength=\"200\">\n";
  };
  page += field("call", robot.call);
  page += "<label for=\"category\">" + EscapeHtml(robot.category) + "</label><select id=\"category\" name=\"category\">";
  // Comes first, so it is what the browser preselects. Its empty value says that no category was
  // picked here and the log's header decides.
  page += "<option value=\"\">" + EscapeHtml(robot.categoryFromHeader) + "</option>";
  for (const char* category : kEntryCategories) page += "<option>" + EscapeHtml(category) + "</option>";
  page += "</select>\n" + field("name", robot.name) + field("email", robot.email);
  // Check log is the first option and so the default; taking a late log as a full entry has to be
  // chosen.
  page += "<label for=\"as\">" + EscapeHtml(words.acceptAs) + "</label><select id=\"as\" name=\"as\"><option value=\"check-log\">" +
          EscapeHtml(words.asCheckLog) + "</option><option value=\"full-entry\">" + EscapeHtml(words.asFullEntry) +
          "</option></select>\n";
  // A reason is asked for as in the forms of ChangeForms, with the same limit of 500 characters.
  // These attributes guide the browser only and do not bind what is posted.
  page += "<label for=\"reason\">" + EscapeHtml(words.reason) +
          "</label><input type=\"text\" id=\"reason\" name=\"reason\" maxlength=\"500\" required>\n";
  page += "<button type=\"submit\" id=\"accept-late\">" + EscapeHtml(words.acceptLate) + "</button>\n</form>\n";
  return page + RobotPageEnd(language);
}

// Unlike EntryPath, this path and the next carry no language.
std::string OriginalPath(std::string_view receiptCode) { return "/desk/original/" + EscapeHtml(receiptCode); }
std::string EntryFilePath(std::string_view receiptCode) { return "/desk/cabrillo/" + EscapeHtml(receiptCode); }

std::string SignInPage(std::string_view message, PageLanguage language) {
  const DeskTexts& words = DeskTextsOf(language);
  // No DeskBar follows, as there is no session yet to name a member or supply a token.
  std::string page = RobotPageStart(words.signInTitle, language, "/desk/sign-in");
  page += Paragraph(words.signInIntro);
  if (!message.empty()) page += Paragraph(message, " id=\"message\" class=\"refused\"");
  page += "<form method=\"post\" action=\"/desk/sign-in\" accept-charset=\"utf-8\">\n";
  // CsrfField would write this field along with the token, but it needs a session, so the language
  // is written alone. It lets the answer to the post keep the reader's language.
  page += std::string("<input type=\"hidden\" name=\"lang\" value=\"") + TextsOf(language).languageCode + "\">\n";
  page += "<label for=\"name\">" + EscapeHtml(words.memberName) +
          "</label><input type=\"text\" id=\"name\" name=\"name\" autocomplete=\"username\" maxlength=\"200\">\n";
  page += "<label for=\"password\">" + EscapeHtml(words.password) +
          "</label><input type=\"password\" id=\"password\" name=\"password\" autocomplete=\"current-password\" "
          "maxlength=\"1000\">\n";
  page += "<button type=\"submit\" id=\"sign-in\">" + EscapeHtml(words.signIn) + "</button>\n</form>\n";
  return page + RobotPageEnd(language);
}

std::string StatusText(const Ruling& ruling, PageLanguage language) {
  const DeskTexts& words = DeskTextsOf(language);
  // Withdrawal is tested first and hides the other flag: an entry that is both withdrawn and a
  // check log reads as withdrawn. Once reinstated it reads as a check log again if that flag is
  // still set.
  if (ruling.withdrawn) return words.withdrawn;
  return ruling.checkLog ? words.checkLog : words.fullEntry;
}

std::string EntriesPage(const std::vector<StoredEntry>& latest, const std::map<std::string, Ruling>& rulings,
                        std::string_view filter, const DeskSession& session, PageLanguage language) {
  const DeskTexts& words = DeskTextsOf(language);
  const RobotTexts& robot = RobotTextsOf(language);
  std::vector<const StoredEntry*> shown;
  // Entries without a ruling get a default one, so callers need no test for a missing call. The
  // result is a copy in either case.
  auto rulingOf = [&](const std::string& call) {
    const auto found = rulings.find(call);
    return found == rulings.end() ? Ruling{} : found->second;
  };
  auto categoryOf = [&](const StoredEntry& entry) {
    const Ruling ruling = rulingOf(entry.call);
    return ruling.category.empty() ? entry.category : ruling.category;
  };
  for (const StoredEntry& entry : latest) {
    // Matches the category in force, the same one the table shows, so an entry moved by the
    // committee is found under its new category and not its old one. One match, in call or
    // category, is enough.
    if (filter.empty() || Contains(entry.call, filter) || Contains(categoryOf(entry), filter)) shown.push_back(&entry);
  }
  std::string page = RobotPageStart(words.entriesTitle, language, "/desk") + DeskBar(session, language);
  // Counts the rows left after filtering, not all entries.
  page += Paragraph(FillIn(words.entriesIntro, {std::to_string(shown.size())}), " id=\"entries-count\"");
  // A GET form replaces the query of its action, so the language must travel as a hidden field or
  // filtering would lose it. The form changes nothing and therefore carries no token.
  page += "<form method=\"get\" action=\"/desk\" role=\"search\"><input type=\"hidden\" name=\"lang\" value=\"" +
          std::string(TextsOf(language).languageCode) + "\"><label for=\"q\">" + EscapeHtml(words.filter) +
          "</label><input type=\"search\" id=\"q\" name=\"q\" value=\"" + EscapeHtml(filter) + "\" maxlength=\"100\">" +
          "<button type=\"submit\" id=\"filter\">" + EscapeHtml(words.filterButton) + "</button>";
  if (!filter.empty()) page += " <a href=\"/desk" + LanguageQuery(language) + "\">" + EscapeHtml(words.showAll) + "</a>";
  page += "</form>\n";
  std::string rows;
  // The pointers lead into latest, which the caller keeps alive for the whole call.
  for (const StoredEntry* entry : shown) {
    rows += "<tr><td><a href=\"" + EntryPath(entry->call, language) + "\">" + EscapeHtml(entry->call) + "</a></td>" +
            Cell(categoryOf(*entry)) + Cell(StatusText(rulingOf(entry->call), language)) + NumberCell(entry->version) +
            Cell(entry->receivedUtc) + NumberCell(entry->qsos) + NumberCell(entry->claimedScore) +
            NumberCell(entry->warnings) + "</tr>\n";
  }
  page += "<table class=\"sortable stack\" id=\"entries\">\n" +
          HeadRow({robot.call, robot.category, words.status, words.versions, words.latestReceived, robot.qsosRead,
                   robot.claimedScore, words.warnings}) +
          LabelledRows({robot.call, robot.category, words.status, words.versions, words.latestReceived,
                        robot.qsosRead, robot.claimedScore, words.warnings},
                       rows);
  page += "</tbody></table>\n";
  return page + RobotPageEnd(language);
}

std::string EntryPage(const std::vector<StoredEntry>& versions, const Ruling& ruling,
                      const std::vector<AuditRecord>& trail, const SubmissionCheck& latestCheck,
                      const DeskSession& session, PageLanguage language, std::string_view done) {
  const DeskTexts& words = DeskTextsOf(language);
  const RobotTexts& robot = RobotTextsOf(language);
  // The list must not be empty, since back() on an empty vector is undefined. It must also run
  // from oldest to newest: the last element supplies the title and category, and the address
  // comparison below relies on the same order.
  const StoredEntry& latest = versions.back();
  std::string page = RobotPageStart(FillIn(words.entryTitle, {latest.call}), language, "/desk/entry/" +
                                    UrlPathOf(latest.call)) + DeskBar(session, language);
  const std::string category = ruling.category.empty() ? latest.category : ruling.category;
  // Apart from "late", the keys are the action ids of the forms in ChangeForms, so a new action
  // needs a line here to be confirmed. The category text names the category now in force, which
  // means the ruling passed in must be read after the change.
  const std::pair<std::string_view, std::string> confirmations[] = {
      {"category", FillIn(words.doneCategory, {category})}, {"check-log", words.doneCheckLog},
      {"full-entry", words.doneFullEntry},                  {"withdraw", words.doneWithdraw},
      {"reinstate", words.doneReinstate},                   {"late", words.doneLate}};
  for (const auto& [action, text] : confirmations) {
    if (done == action) page += Done(text);
  }
  page += SectionStart(FillIn(robot.versionsOf, {latest.call}));
  std::string rows;
  const StoredEntry* before = nullptr;
  for (const StoredEntry& version : versions) {
    // Anyone may send a log under any call: a version from another address is marked.
    const bool changed = before != nullptr && !before->email.empty() &&
                         AsciiLower(before->email) != AsciiLower(version.email);
    // Moved on only after the comparison, so each version is measured against the one just before
    // it. With addresses A, B, B only the second row is marked. The first is never marked, nor is
    // one that follows a version without an address.
    before = &version;
    rows += std::string(changed ? "<tr class=\"address-changed\">" : "<tr>") + NumberCell(version.version) +
            Cell(version.receivedUtc) + Cell(version.category) + NumberCell(version.qsos) +
            NumberCell(version.claimedScore) + NumberCell(version.warnings) + "<td class=\"wrap\"><span translate=\"no\">" +
            EscapeHtml(version.email) + "</span>" +
            (changed ? "<br><strong class=\"refused\">" + EscapeHtml(words.addressChanged) + "</strong>" : "") +
            // The receipt, its checksum and the files in one cell that wraps.
            "</td><td class=\"wrap\"><a href=\"" + ReceiptPath(version.receiptCode) + LanguageQuery(language) +
            "\"><code translate=\"no\">" + EscapeHtml(version.receiptCode) + "</code></a><br><code translate=\"no\">" +
            EscapeHtml(version.sha256) + "</code><br><a class=\"original\" href=\"" + OriginalPath(version.receiptCode) +
            "\">" + EscapeHtml(words.original) + "</a> · <a href=\"" + EntryFilePath(version.receiptCode) + "\">" +
            EscapeHtml(words.entryFile) + "</a></td></tr>\n";
  }
  // The last column joins three things in one cell, so its heading joins their names. It is built
  // once because both calls below need the same text.
  const std::string receipt = std::string(robot.receiptCode) + ", " + robot.sha256 + ", " + words.download;
  page += "<table class=\"stack\" id=\"versions\">\n" +
          HeadRow({robot.versionColumn, robot.receivedUtc, robot.category, robot.qsosRead, robot.claimedScore,
                   words.warnings, words.emailColumn, receipt}) +
          LabelledRows({robot.versionColumn, robot.receivedUtc, robot.category, robot.qsosRead, robot.claimedScore,
                        words.warnings, words.emailColumn, receipt},
                       rows);
  page += "</tbody></table>\n</section>\n";
  // The forms work on the latest version and the ruling, while the trail lists the changes
  // recorded so far.
  page += ChangeForms(latest, ruling, session, language) + TrailTable(trail, language);
  page += SectionStart(words.latestCheck);
  // The pre element keeps the summary's line breaks and spacing, and the text is still escaped
  // because markup is read inside pre as well.
  page += "<div class=\"scroll\"><pre id=\"summary-text\" translate=\"no\">" + EscapeHtml(latestCheck.summaryText) +
          "</pre></div>\n";
  page += "</section>\n" + NotesSections(latestCheck.warnings, language, "");
  return page + RobotPageEnd(language);
}

}  // namespace velmora

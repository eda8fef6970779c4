/*
 * Builds the HTML of the appeals for both sides: the entrant's section within a report page, with
 * forms to file, change or withdraw an appeal, and the committee's desk page, with a form to
 * decide each one. The code only renders the state it is given; changes come back as posts from
 * these forms. An appeal and a flagged QSO belong together when their FlaggedQsoKey is equal, and
 * the entrant's forms send that same key. QsoFacts shows the lines of a QSO alike on both pages,
 * and texts from logs, entrants and the committee go through EscapeHtml on their way into the
 * page.
 */
#include "desk/appeal_pages.h"

#include "desk/appeal_texts.h"
#include "desk/desk_page_parts.h"
#include "reports/html_page.h"
#include "reports/html_text.h"
#include "site/robot_pages.h"

namespace velmora {
namespace {

// The report page is the check's own page, styled for tables: the forms
// bring their look along.
constexpr const char* kAppealStyle =
    "<style>#appeals .appeal{border:1px solid #d8dde3;border-radius:6px;padding:0.5rem 0.75rem;margin:0.75rem 0}"
    "#appeals .appeal h3{margin:0 0 0.25rem;font-size:1rem}#appeals code{white-space:pre-wrap;overflow-wrap:anywhere}"
    "#appeals .said{white-space:pre-wrap;overflow-wrap:anywhere;border-left:3px solid #aab3bc;padding-left:0.5rem}"
    "#appeals textarea{width:100%;box-sizing:border-box;font:inherit;padding:0.35rem;border:1px solid #aab3bc;"
    "border-radius:4px}#appeals form{margin:0.5rem 0}#appeals button{font:inherit;padding:0.35rem 0.9rem;"
    "margin:0.25rem 0.5rem 0.25rem 0}.done{background:#e6f4ea;border:1px solid #1a7f37;border-radius:6px;"
    "padding:0.5rem 0.75rem}.upheld{color:#1a7f37}.rejected{color:#a4000f}</style>\n";

// The first appeal with the same key wins; null means that this QSO was never appealed. The result
// points into `appeals`, so it is good only as long as that vector stays unchanged.
const Appeal* AppealOf(const std::vector<Appeal>& appeals, const CommitteeDecision& qso) {
  for (const Appeal& appeal : appeals) {
    if (FlaggedQsoKey(appeal.qso) == FlaggedQsoKey(qso)) return &appeal;
  }
  return nullptr;
}

// What became of an appeal, as HTML: waiting, withdrawn, or decided and
// why (the committee's words, in whatever language it wrote them).
std::string StateHtml(const Appeal& appeal, PageLanguage language) {
  const AppealTexts& words = AppealTextsOf(language);
  // Escaped here, before the span goes around it, because the decided states below insert it as
  // finished HTML.
  const std::string reason = "<span translate=\"no\">" + EscapeHtml(appeal.decisionReason) + "</span>";
  switch (appeal.state) {
    case AppealState::kOpen: return EscapeHtml(FillIn(words.stateOpen, {appeal.changedUtc.substr(0, 16)}));
    case AppealState::kWithdrawn: return EscapeHtml(words.stateWithdrawn);
    // The order differs from the open state on purpose: the wording is escaped first and `reason`
    // filled in afterwards. Escaping the filled text would show the span's tags as text and escape
    // the reason twice.
    case AppealState::kUpheld: return FillIn(EscapeHtml(words.stateUpheld), {reason});
    case AppealState::kRejected: return FillIn(EscapeHtml(words.stateRejected), {reason});
  }
  // Reached only with a value outside the enumeration; the four states all return above.
  return {};
}

// The state as a word in the page's language, not yet escaped. AppealStateName, in contrast, takes
// no language and serves as the CSS class, so the two are not interchangeable.
const char* StateName(AppealState state, PageLanguage language) {
  const AppealTexts& words = AppealTextsOf(language);
  switch (state) {
    case AppealState::kOpen: return words.open;
    case AppealState::kWithdrawn: return words.withdrawn;
    case AppealState::kUpheld: return words.upheld;
    case AppealState::kRejected: return words.rejected;
  }
  return words.open;
}

// Both sides of the QSO and the check's verdict.
std::string QsoFacts(const FlaggedQso& qso, PageLanguage language) {
  const AppealTexts& words = AppealTextsOf(language);
  std::string html = "<p><strong>" + EscapeHtml(qso.outcome) + "</strong>: " + EscapeHtml(qso.why) + "</p>\n";
  html += "<p>" + EscapeHtml(words.yourLine) + ":<br><code class=\"line\" translate=\"no\">" + EscapeHtml(qso.line) + "</code></p>\n";
  // An empty partner call means there is no line of the other side to show, so the facts end with
  // a sentence saying so.
  if (qso.partnerCall.empty()) return html + "<p>" + EscapeHtml(words.noPartnerLine) + "</p>\n";
  // The heading tells the reader whether the line shown is the partner's line for this QSO or just
  // the nearest one.
  const char* whose = qso.partnerNearest ? words.partnersNearest : words.partnersLine;
  return html + "<p>" + EscapeHtml(FillIn(whose, {qso.partnerCall})) + ":<br><code class=\"line\" translate=\"no\">" +
         EscapeHtml(qso.partnerLine) + "</code></p>\n";
}

// Shared by the filing and the withdrawing form, so both posts name the QSO by the key AppealOf
// compares and carry the same form token and page language.
std::string HiddenFields(const AppealSectionState& state, const FlaggedQso& qso, PageLanguage language) {
  return "<input type=\"hidden\" name=\"form\" value=\"" + EscapeHtml(state.formToken) +
         "\"><input type=\"hidden\" name=\"qso\" value=\"" + EscapeHtml(FlaggedQsoKey(qso.qso)) +
         "\"><input type=\"hidden\" name=\"lang\" value=\"" + TextsOf(language).languageCode + "\">";
}

}  // namespace

std::string AppealSection(const AppealSectionState& state, PageLanguage language) {
  const AppealTexts& words = AppealTextsOf(language);
  std::string html = kAppealStyle;
  html += "<section id=\"appeals\"><h2>" + EscapeHtml(words.title) + "</h2>\n";
  // Any other value of `done`, the empty one included, selects the empty text.
  const char* done = state.done == "filed"       ? words.doneFiled
                     : state.done == "changed"   ? words.doneChanged
                     : state.done == "withdrawn" ? words.doneWithdrawn
                                                 : "";
  html += Done(done);
  if (state.open) {
    html += Paragraph(FillIn(words.intro, {state.deadline}), " id=\"appeals-intro\"");
  } else {
    // Final results get their own wording; otherwise the closed notice names the deadline.
    html += Paragraph(state.final ? std::string(words.closedFinal) : FillIn(words.closed, {state.deadline}),
                      " id=\"appeals-closed\"");
  }
  bool any = false;
  for (std::size_t at = 0; at < state.flagged.size(); ++at) {
    const FlaggedQso& qso = state.flagged[at];
    const Appeal* appeal = AppealOf(state.appeals, qso.qso);
    // Closed, only what was appealed is worth a box; open, every QSO that lost points.
    if (!(state.open && qso.lostPoints) && appeal == nullptr) continue;
    any = true;
    // Numbered by the place in `flagged`, counting the QSOs skipped above: if the first is
    // skipped, the second still gets "appeal-2". The number is only for the page; the forms
    // identify the QSO by its key.
    const std::string id = "appeal-" + std::to_string(at + 1);
    html += "<div class=\"appeal\" id=\"" + id + "\"><h3 translate=\"no\">" + EscapeHtml(qso.qso.partner) + " · " +
            EscapeHtml(qso.qso.band) + " · " + EscapeHtml(qso.qso.mode) + " · " + EscapeHtml(qso.qso.time) +
            "</h3>\n" + QsoFacts(qso, language);
    if (appeal != nullptr) {
      html += "<p class=\"appeal-state " + std::string(AppealStateName(appeal->state)) + "\">" +
              StateHtml(*appeal, language) + "</p>\n";
      // A withdrawn appeal keeps its box and its state, but its reason is no longer shown.
      if (appeal->state != AppealState::kWithdrawn) {
        html += "<p class=\"said\" translate=\"no\">" + EscapeHtml(appeal->reason) + "</p>\n";
      }
    }
    // A decision ends the entrant's part: upheld and rejected appeals get no form, even while
    // appeals are open.
    const bool decided =
        appeal != nullptr && (appeal->state == AppealState::kUpheld || appeal->state == AppealState::kRejected);
    // Three cases are left for the form. With no appeal, or a withdrawn one, the box is empty and
    // the button files an appeal; with an open one, the earlier reason is filled in and the button
    // changes it. An appealed QSO that lost no points is shown without a form.
    if (state.open && qso.lostPoints && !decided) {
      const bool pending = appeal != nullptr && appeal->state == AppealState::kOpen;
      html += "<form method=\"post\" action=\"" + EscapeHtml(state.action) + "\">" + HiddenFields(state, qso, language) +
              "<label for=\"" + id + "-reason\">" + EscapeHtml(words.yourReason) + "</label><br><textarea id=\"" + id +
              "-reason\" name=\"reason\" rows=\"3\" maxlength=\"" + std::to_string(kAppealReasonCharacters) +
              "\" required>" + (pending ? EscapeHtml(appeal->reason) : std::string()) + "</textarea><br><span class=\"note\">" +
              EscapeHtml(FillIn(words.reasonHint, {std::to_string(kAppealReasonCharacters)})) +
              "</span><br><button type=\"submit\" name=\"action\" value=\"appeal\">" +
              EscapeHtml(pending ? words.change : words.appeal) + "</button></form>\n";
      // Withdrawing has a form of its own because the text box above is `required`: in the same
      // form, the browser would refuse to withdraw once the entrant had emptied the box.
      if (pending) {
        html += "<form method=\"post\" action=\"" + EscapeHtml(state.action) + "\">" +
                HiddenFields(state, qso, language) + "<button type=\"submit\" name=\"action\" value=\"withdraw\">" +
                EscapeHtml(words.withdraw) + "</button></form>\n";
      }
    }
    html += "</div>\n";
  }
  // When closed, the notice at the top suffices, so an empty list adds nothing.
  if (!any && state.open) html += Paragraph(words.nothingLost, " id=\"nothing-to-appeal\"");
  return html + "</section>\n";
}

// A link to the section AppealSection builds, whose id "appeals" is the target. Once appeals are
// closed it yields an empty string, although the section may still list earlier appeals.
std::string AppealLead(const AppealSectionState& state, PageLanguage language) {
  if (!state.open) return {};
  return "<p><a id=\"to-appeals\" href=\"#appeals\">" + EscapeHtml(AppealTextsOf(language).toAppeals) + "</a></p>\n";
}

// A whole page rather than a section, for a refused request. `message` is the explanation shown,
// and `reportPath` leads back to the report in the same language.
std::string AppealRefusedPage(std::string_view title, std::string_view message, std::string_view reportPath,
                              PageLanguage language) {
  const AppealTexts& words = AppealTextsOf(language);
  return RobotPageStart(title, language, reportPath) + Paragraph(message, " id=\"message\" class=\"refused\"") +
         "<p><a id=\"back-to-report\" href=\"" + EscapeHtml(reportPath) + LanguageQuery(language) + "\">" +
         EscapeHtml(words.backToReport) + "</a></p>\n" + RobotPageEnd(language);
}

std::string AppealsPage(const std::vector<AppealRow>& rows, const DeskSession& session, PageLanguage language,
                        std::string_view done) {
  const AppealTexts& words = AppealTextsOf(language);
  std::string page = RobotPageStart(words.deskTitle, language, "/desk/appeals") + DeskBar(session, language);
  page += Done(done == "decided" ? words.doneDecided : "");
  page += Paragraph(words.deskIntro);
  page += "<p><a id=\"decisions-csv\" href=\"/desk/appeals/decisions.csv\">" + EscapeHtml(words.decisionsCsv) +
          "</a></p>\n";
  // Without appeals the page is finished here, so no empty table appears; the link to the
  // decisions is already on it.
  if (rows.empty()) return page + Paragraph(words.noAppeals, " id=\"no-appeals\"") + RobotPageEnd(language);
  std::string html;
  for (const AppealRow& row : rows) {
    const Appeal& appeal = row.appeal;
    html += "<tr class=\"" + std::string(AppealStateName(appeal.state)) + "\" id=\"appeal-" +
            EscapeHtml(appeal.appealId) + "\"><td translate=\"no\"><a href=\"" + EntryPath(appeal.qso.call, language) +
            "\">" + EscapeHtml(appeal.qso.call) + "</a></td><td class=\"wrap\" translate=\"no\">" +
            EscapeHtml(appeal.qso.partner) +
            " " + EscapeHtml(appeal.qso.band) + " " + EscapeHtml(appeal.qso.mode) + " " + EscapeHtml(appeal.qso.time) +
            "</td><td class=\"wrap\">";
    // The flagged QSO is optional: an appeal may have none to go with it, and the row then still
    // shows the appeal, with a short text in place of the lines.
    if (row.flagged) {
      html += QsoFacts(*row.flagged, language);
    } else {
      html += EscapeHtml(words.unknownPartner);
    }
    // This page does not add kAppealStyle, so the inline style is what keeps the line breaks of
    // the entrant's reason.
    html += "</td><td class=\"wrap\"><span class=\"said\" translate=\"no\" style=\"white-space:pre-wrap\">" +
            EscapeHtml(appeal.reason) + "</span></td><td class=\"wrap\">" + EscapeHtml(StateName(appeal.state, language));
    // Both conditions matter: an open appeal shows no decision line even if it carries a decision
    // time.
    if (!appeal.decidedUtc.empty() && appeal.state != AppealState::kOpen) {
      html += "<br><span class=\"note\" translate=\"no\">" +
              EscapeHtml(FillIn(words.decidedBy, {appeal.member, appeal.decidedUtc.substr(0, 16)})) + "</span>";
    }
    if (appeal.state == AppealState::kUpheld || appeal.state == AppealState::kRejected) {
      html += "<br><span class=\"said\" translate=\"no\">" + EscapeHtml(appeal.decisionReason) + "</span>";
    }
    html += "</td><td class=\"wrap\">";
    // Unlike the entrant's form, this one stays after a decision, so an upheld or rejected appeal
    // can be decided again. Only withdrawn appeals leave the cell empty.
    if (appeal.state != AppealState::kWithdrawn) {
      // Used in the post's path and in the ids that tie each label to its field, which must differ
      // from row to row.
      const std::string id = EscapeHtml(appeal.appealId);
      // One control a line, so that the cell stays as narrow as its words.
      html += "<form method=\"post\" action=\"/desk/appeals/" + id + "/decide\" class=\"decide\">" +
              CsrfField(session, language) + "<label for=\"why-" + id + "\">" + EscapeHtml(words.decisionReason) +
              "</label><input type=\"text\" id=\"why-" + id + "\" name=\"reason\" maxlength=\"500\" required><br>" +
              "<button type=\"submit\" name=\"decision\" value=\"upheld\" class=\"uphold\">" +
              EscapeHtml(words.uphold) + "</button> <button type=\"submit\" name=\"decision\" value=\"rejected\"" +
              " class=\"reject danger\">" + EscapeHtml(words.reject) + "</button></form>";
    }
    html += "</td></tr>\n";
  }
  // The same six headings go to both helpers, in the order of the cells built above; a new or
  // moved column must be changed in both lists and in the loop.
  page += "<table class=\"stack\" id=\"appeals\">\n" +
          HeadRow({words.call, words.qso, words.lines, words.entrantsReason, words.state, words.decision}) +
          LabelledRows({words.call, words.qso, words.lines, words.entrantsReason, words.state, words.decision}, html);
  return page + "</tbody></table>\n" + RobotPageEnd(language);
}

}  // namespace velmora

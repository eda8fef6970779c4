/*
 * Builds the HTML fragments shared by the desk's pages, as strings the caller joins. Plain text is
 * escaped here, while fragments that are already markup are inserted as they stand, so callers
 * pass words and not HTML. DeskBar is itself a form and calls CsrfField for its sign-out button.
 */
#include "desk/desk_page_parts.h"

#include "desk/appeal_texts.h"
#include "desk/desk_texts.h"
#include "reports/html_page.h"
#include "reports/html_text.h"
#include "site/robot_pages.h"

namespace velmora {

// Only text is escaped. The attributes go in raw and must begin with a space, as in "
// id=\"no-mail\"", or they would run into the tag's name.
std::string Paragraph(std::string_view text, const char* attributes) {
  return std::string("<p") + attributes + ">" + EscapeHtml(text) + "</p>\n";
}

std::string CsrfField(const DeskSession& session, PageLanguage language) {
  return "<input type=\"hidden\" name=\"csrf\" value=\"" + EscapeHtml(session.csrfToken) +
         "\"><input type=\"hidden\" name=\"lang\" value=\"" + TextsOf(language).languageCode + "\">";
}

std::string DeskBar(const DeskSession& session, PageLanguage language) {
  const DeskTexts& words = DeskTextsOf(language);
  return "<form method=\"post\" action=\"/desk/sign-out\" class=\"desk-bar\"><a href=\"/desk" +
         LanguageQuery(language) + "\">" + EscapeHtml(words.desk) + "</a> · <a href=\"/desk/runs" +
         LanguageQuery(language) + "\" id=\"checks\">" + EscapeHtml(words.checks) + "</a> · <a href=\"/desk/late" +
         LanguageQuery(language) + "\" id=\"late\">" + EscapeHtml(words.lateLog) + "</a> · <a href=\"/desk/mail" +
         LanguageQuery(language) + "\" id=\"mail\">" + EscapeHtml(words.mail) + "</a> · <a href=\"/desk/appeals" +
         LanguageQuery(language) + "\" id=\"appeals-link\">" + EscapeHtml(AppealTextsOf(language).deskLink) +
         "</a> · <a href=\"/desk/members" +
         LanguageQuery(language) + "\" id=\"members-link\">" + EscapeHtml(words.members) + "</a> · <span id=\"member\">" +
         FillIn(EscapeHtml(words.signedInAs), {"<span translate=\"no\">" + EscapeHtml(session.member) + "</span>"}) +
         "</span> " + CsrfField(session, language) +
         "<button type=\"submit\" id=\"sign-out\" class=\"second\">" + EscapeHtml(words.signOut) + "</button></form>\n";
}

std::string EntryPath(std::string_view call, PageLanguage language) {
  return "/desk/entry/" + EscapeHtml(UrlPathOf(call)) + LanguageQuery(language);
}

std::string Done(std::string_view text) {
  // Empty text gives no element at all, so pages can call this without a test.
  return text.empty() ? std::string() : "<p class=\"done\" id=\"done\" role=\"status\">" + EscapeHtml(text) + "</p>\n";
}

}  // namespace velmora

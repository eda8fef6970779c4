// What every desk page shares: a paragraph, the CSRF field of a changing
// form, the bar with the desk's links and the sign-out button, the
// address of an entry, and the confirmation of a change.
#pragma once

#include <string>
#include <string_view>

#include "reports/page_texts.h"
#include "store/member_store.h"

namespace velmora {

std::string Paragraph(std::string_view text, const char* attributes = "");
// What every changing form carries: the session's token and the page's language.
std::string CsrfField(const DeskSession& session, PageLanguage language);
// Who is signed in, the ways to the desk's pages, and the sign-out button.
std::string DeskBar(const DeskSession& session, PageLanguage language);
std::string EntryPath(std::string_view call, PageLanguage language);
// The confirmation of the change a page returns from, or nothing.
std::string Done(std::string_view text);

}  // namespace velmora

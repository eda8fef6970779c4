// The committee's desk pages: sign-in, every entry in one table, one
// entry with its versions, their files and the check of the latest. Every
// form that changes anything carries the session's CSRF token.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desk/desk_checker.h"
#include "reports/page_texts.h"
#include "site/submission.h"
#include "store/entry_store.h"
#include "store/mail_store.h"
#include "store/member_store.h"
#include "store/ruling_store.h"
#include "store/run_store.h"

namespace velmora {

std::string SignInPage(std::string_view message, PageLanguage language);

// `filter`: the text the table was narrowed to ("" for every entry). The
// category shown is the committee's where it ruled one.
std::string EntriesPage(const std::vector<StoredEntry>& latest, const std::map<std::string, Ruling>& rulings,
                        std::string_view filter, const DeskSession& session, PageLanguage language);

// `versions` of one call, the first first, the committee's ruling, its
// trail and the forms that change it, and the check of the latest version.
// `done`: the change the page returns from ("category", "withdraw", ...),
// confirmed at its top; "" for none.
std::string EntryPage(const std::vector<StoredEntry>& versions, const Ruling& ruling,
                      const std::vector<AuditRecord>& trail, const SubmissionCheck& latestCheck,
                      const DeskSession& session, PageLanguage language, std::string_view done = "");

// The entry's status in words: "entry", "check log", "withdrawn".
std::string StatusText(const Ruling& ruling, PageLanguage language);

// The checks run from the desk, the one under way, and the forms that start
// a check and publish one: `published`, how the published run is out;
// `appealsUntil`, the deadline the publish form suggests ("YYYY-MM-DD HH:MM");
// and the form of the certificates' `look`.
std::string RunsPage(const std::vector<CheckRun>& runs, const CheckProgress& progress,
                     const std::optional<Publication>& published, std::string_view appealsUntil,
                     const CertificateLook& look, const DeskSession& session, PageLanguage language,
                     std::string_view done = "");

// The receipts queued for e-mail and what became of each; `mailOn`: the
// robot sends them (started with a relay).
std::string MailPage(const std::vector<ReceiptMail>& mails, bool mailOn, const DeskSession& session,
                     PageLanguage language, std::string_view done = "");

// The members, and the trail of their accounts and sign-ins, newest first.
std::string MembersPage(const std::vector<std::string>& members, const std::vector<MemberEvent>& events,
                        const DeskSession& session, PageLanguage language);

// The form that takes a late log for the committee.
std::string LatePage(const DeskSession& session, PageLanguage language);

// The address of a version's original bytes and of its Cabrillo entry.
std::string OriginalPath(std::string_view receiptCode);
std::string EntryFilePath(std::string_view receiptCode);

}  // namespace velmora

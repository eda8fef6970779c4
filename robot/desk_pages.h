// The committee's desk pages: sign-in, every entry in one table, one
// entry with its versions, their files and the check of the latest. Every
// form that changes anything carries the session's CSRF token.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/page_texts.h"
#include "robot/entry_store.h"
#include "robot/member_store.h"
#include "robot/submission.h"

namespace velmora {

std::string SignInPage(std::string_view message, PageLanguage language);

// `filter`: the text the table was narrowed to ("" for every entry).
std::string EntriesPage(const std::vector<StoredEntry>& latest, std::string_view filter, const DeskSession& session,
                        PageLanguage language);

// `versions` of one call, the first first, and the check of the latest.
std::string EntryPage(const std::vector<StoredEntry>& versions, const SubmissionCheck& latestCheck,
                      const DeskSession& session, PageLanguage language);

// The address of a version's original bytes and of its Cabrillo entry.
std::string OriginalPath(std::string_view receiptCode);
std::string EntryFilePath(std::string_view receiptCode);

}  // namespace velmora

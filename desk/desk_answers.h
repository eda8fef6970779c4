// What the desk's answers share: the times as stored, the files of a
// published run in the visitor's language, how a publication is out, a
// change's reason, and the plain answers (a redirect, no results yet).
// Only the desk's own .cpp files include it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "contest/date_time.h"
#include "site/robot_pages.h"
#include "site/robot_site.h"
#include "store/run_store.h"

namespace velmora {

inline constexpr const char* kHtml = "text/html; charset=utf-8";

// "YYYY-MM-DD HH:MM:SS", as the stores keep times.
std::string Second(const DateTime& time);
std::int64_t Seconds(const DateTime& time);
// A file name a browser saves safely: letters, digits and . - _ only.
std::string SafeFileName(std::string_view name);
// "YYYY-MM-DD HH:MM" as the desk's forms take a UTC time; nothing for any other text.
std::optional<DateTime> MinuteOf(std::string_view text);
// The files of a published run everyone may read whatever the committee
// chose: the results table and its data. Each entrant's pages and reports
// are theirs.
bool IsResultsFile(std::string_view name);
// A file of run `runId`; a page in the visitor's language, as the run keeps
// both (the other language's pages in a folder named by its code).
std::optional<std::string> RunFileIn(RunStore& runs, const std::string& runId, std::string_view name,
                                     PageLanguage language);
// How `publication` is out, for the note above its pages.
PublishedState StateOf(const Publication& publication);
// The page for an address of the results while none are published.
Answer NoResults(PageLanguage language);
// A change's reason: one line of 1 to 500 bytes, trimmed; nothing when it is none.
std::optional<std::string> ReasonOf(std::string_view text);
std::string ContentTypeOf(std::string_view name);
Answer SeeOther(std::string location);

}  // namespace velmora

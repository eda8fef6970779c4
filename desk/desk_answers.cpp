/*
 * Turns stored times, form fields and run file names into the shapes the desk's pages and stores
 * expect, and builds its plain answers. The helpers keep no state between calls. Those that read a
 * form's text return an empty optional when it does not fit, so callers must test before use.
 */
#include "desk/desk_answers.h"

#include <algorithm>
#include <cmath>

#include "contest/ascii.h"
#include "desk/desk_texts.h"
#include "logs/qso_fields.h"
#include "reports/results_page.h"

namespace velmora {

std::string Second(const DateTime& time) { return time.Format("%Y-%m-%d %H:%M:%S"); }

// A second is no exact binary fraction of a day, so the product may fall just under a whole
// number; truncating would then lose a second.
std::int64_t Seconds(const DateTime& time) { return std::llround(time.days * 86400.0); }

std::string SafeFileName(std::string_view name) {
  std::string safe;
  for (const char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    safe += plain ? c : '_';
  }
  return safe;
}

std::optional<DateTime> MinuteOf(std::string_view text) {
  const std::string trimmed(Trimmed(text, " \t"));
  // Fixes only the length and two separators; the digits are left to UtcTime. "2030-05-01 12:30"
  // splits into "2030-05-01" and "12:30".
  if (trimmed.size() != 16 || trimmed[10] != ' ' || trimmed[13] != ':') return std::nullopt;
  return UtcTime(std::string_view(trimmed).substr(0, 10), std::string_view(trimmed).substr(11));
}

bool IsResultsFile(std::string_view name) {
  return name == kResultsPageName || name == "results.csv" || name == "results.json";
}

std::optional<std::string> RunFileIn(RunStore& runs, const std::string& runId, std::string_view name,
                                     PageLanguage language) {
  std::optional<std::string> bytes;
  if (language == PageLanguage::kRussian && name.ends_with(".html")) {
    bytes = runs.File(runId, std::string(TextsOf(language).languageCode) + "/" + std::string(name));
  }
  // Reached for English, for data files, and for a Russian page the run does not have, which then
  // appears in English.
  if (!bytes) bytes = runs.File(runId, std::string(name));
  return bytes;
}

PublishedState StateOf(const Publication& publication) {
  PublishedState state;
  state.preliminary = publication.kind == PublicationKind::kPreliminary;
  state.appealsUntilUtc = publication.appealsUntilUtc.substr(0, 16);
  state.certificates = !state.preliminary;
  return state;
}

Answer NoResults(PageLanguage language) {
  const DeskTexts& words = DeskTextsOf(language);
  return {404, kHtml, MessagePage(words.noResultsTitle, words.noResults, language), "", {}};
}

std::optional<std::string> ReasonOf(std::string_view text) {
  const std::string reason(Trimmed(text, " \t"));
  const bool oneLine = std::none_of(reason.begin(), reason.end(), [](char c) {
    // Without the cast, a signed char would make UTF-8 bytes negative, and a reason in Russian
    // would be refused as control characters.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  if (reason.empty() || reason.size() > 500 || !oneLine) return std::nullopt;
  return reason;
}

std::string ContentTypeOf(std::string_view name) {
  if (name.ends_with(".html")) return "text/html; charset=utf-8";
  if (name.ends_with(".csv")) return "text/csv; charset=utf-8";
  if (name.ends_with(".json")) return "application/json; charset=utf-8";
  return "text/plain; charset=utf-8";
}

Answer SeeOther(std::string location) {
  Answer answer{303, kHtml, "", "", {}};
  answer.headers.emplace_back("Location", std::move(location));
  return answer;
}

}  // namespace velmora

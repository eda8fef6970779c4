// The pages of appeals: the section of an entrant's report that lists each
// QSO that lost points beside the partner's line, with the appeal's form
// while appeals are taken and the committee's decision once made; the page
// an appeal refused returns; and the desk's list where members decide.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/flagged_qsos.h"
#include "reports/page_texts.h"
#include "store/appeal_store.h"
#include "store/member_store.h"

namespace velmora {

// The longest reason taken, in characters: a paragraph.
inline constexpr std::size_t kAppealReasonCharacters = 2000;

struct AppealSectionState {
  std::vector<FlaggedQso> flagged;  // the entrant's, in the published check
  std::vector<Appeal> appeals;      // the entrant's
  bool open = false;                // appeals are taken now
  bool final = false;               // the results are final
  std::string deadline;             // "YYYY-MM-DD HH:MM", UTC, of preliminary results
  std::string action;               // where the forms post: "/report/TOKEN/appeal"
  std::string formToken;            // what they carry against cross-site posts
  std::string done;                 // "filed", "changed", "withdrawn" or ""
};

// Already HTML, placed at the end of the report page; and the link to it
// from the page's top while appeals are taken ("" otherwise).
std::string AppealSection(const AppealSectionState& state, PageLanguage language);
std::string AppealLead(const AppealSectionState& state, PageLanguage language);

// An appeal refused: why, what to do, and the way back to the report.
std::string AppealRefusedPage(std::string_view title, std::string_view message, std::string_view reportPath,
                              PageLanguage language);

struct AppealRow {
  Appeal appeal;
  std::optional<FlaggedQso> flagged;  // the QSO as the appealed check showed it
};

std::string AppealsPage(const std::vector<AppealRow>& rows, const DeskSession& session, PageLanguage language,
                        std::string_view done = "");

}  // namespace velmora

// The summary as the host shows it: a title with the contest dates and the
// contestant, one tab-separated row per band, the total row and the score
// line, CR LF between lines.
//
//   SummaryText({"05.03", "06.03.2012", "UA3XYZ"}, Summarize(log, bands));
//   // "\t\t\tVELMORA 05.03-06.03.2012\r\n\t\t\t\tContestant: UA3XYZ\r\n..."
//   // ending "\r\nScore: 5*(2+2) = 20"
#pragma once

#include <string>
#include <string_view>

#include "contest/summary.h"

namespace velmora {

struct SummaryTitle {
  std::string_view startText;  // DD.MM of the contest start
  std::string_view endText;    // DD.MM.YYYY of the contest end
  std::string_view myCall;
};

std::string SummaryText(const SummaryTitle& title, const Summary& summary);

}  // namespace velmora

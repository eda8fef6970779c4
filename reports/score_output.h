// The score report as a contester reads it (text) and as programs read it
// (one JSON document). Both are built here and written by the caller.
//
//   std::cout << ScoreText(report);
//   std::cout << ScoreJson(report) << '\n';
#pragma once

#include <string>
#include <string_view>

#include "reports/page_texts.h"
#include "scoring/score.h"

namespace velmora {

// A QSO in Cabrillo's order of columns, whatever the file's format, with
// where it is in the file first (cut at 255 bytes):
// "line 40    3520 CW 2012-03-05 0807 UA3XYZ     599 001  UA3ABC     599 017",
// where it is in `language`.
std::string CabrilloOrderLine(const LogQso& line, std::string_view ownCall,
                              PageLanguage language = PageLanguage::kEnglish);
inline constexpr std::size_t kLongestOrderLine = 255;

// The plug-in's summary (its line ends as on this system), the score
// without round repeats, then each check with the QSOs it names.
std::string ScoreText(const ScoreReport& report);

// One JSON document: call, bands (a row each: band, qsos, points, regions,
// dxcc, bpsk31, bpsk63, bpsk125, cw, ssb), total (the same keys), score,
// scoreWithoutRepeats, refused, repeats and the other checks.
std::string ScoreJson(const ScoreReport& report);

}  // namespace velmora

/*
 * Computes the standing, saves the score and the entry, and returns the text for the host; each
 * save passes its status to the problem list.
 */
#include "stats/result.h"

#include <string>

#include "contest/summary.h"
#include "contest/summary_text.h"
#include "stats/cabrillo_file.h"
#include "stats/contest_state.h"
#include "stats/station_store.h"

namespace velmora {

const char* ReportResult(ContestState& state, int* score) {
  // Sorted before counting, because Summarize is given the band list.
  state.bands.SortForSummary();
  const Summary summary = Summarize(state.log, state.bands);
  state.resultText = SummaryText({state.startText, state.endText, state.myCall}, summary);

  state.lastScore = summary.score;
  if (score != nullptr) *score = summary.score;
  state.problems.Note("the claimed score",
                      state.platform.WriteProfileValue(kStationIniPath, kStationSection, "Claimed",
                                                       std::to_string(summary.score)));

  if (state.entryMode != 0) {
    state.problems.Note("the Cabrillo entry " + state.station.FileBase + ".cbr",
                        WriteCabrillo(state.platform, state.station, state.log, state.lastScore));
    // Replaces the score stored above; lastScore keeps the real one.
    if (score != nullptr) *score = -1;
  }
  // Comes last so that failures of the saves above are included.
  state.resultText += state.problems.TakeText();
  return state.resultText.c_str();
}

}  // namespace velmora

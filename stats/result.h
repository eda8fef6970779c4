// The standing as the host asks for it: the summary text, the claimed score
// in the station INI file and, in entry mode, the Cabrillo entry.
//
//   int score = 0;
//   const char* text = ReportResult(state, &score);
//   // "\t\t\tVELMORA 05.03-06.03.2012\r\n..." ending "Score: 5*(2+2) = 20"
#pragma once

namespace velmora {

struct ContestState;

// Sorts the band list, recounts the whole log, rebuilds `resultText`, stores
// the score in `lastScore`, in `*score` (unless null) and under "Claimed" in
// the station INI file, and returns `resultText`'s text, valid until the next
// call. In entry mode it also writes the Cabrillo file and then stores -1 in
// `*score`. Whatever could not be saved since the last result (here, at the
// reset or at intake) is listed under the score line: "Not saved: ..." with
// the file and the reason, one line each.
const char* ReportResult(ContestState& state, int* score);

}  // namespace velmora

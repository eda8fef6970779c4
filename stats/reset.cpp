#include "stats/reset.h"

#include "contest/regions.h"
#include "contest/text_format.h"
#include "stats/contest_state.h"
#include "stats/station_store.h"

namespace velmora {
namespace {

// Stations in Russia, Ukraine, Kazakhstan and Belarus read Russian messages.
bool SpeaksRussian(std::string_view myPrefix) {
  return IsRussianPrefix(myPrefix) || myPrefix == "UR" || myPrefix == "UN" || myPrefix == "EU";
}

}  // namespace

int ResetContest(ContestState& state, const ResetRequest& request) {
  if (!state.panelLaunched) {
    state.platform.StartProgram(kPanelCommandLine);
    state.panelLaunched = true;  // also after a failed start: it is never retried
  }
  state.startText = request.startTime.Format().substr(0, 5);
  state.endText = request.endTime.Format().substr(0, 10);
  // A control character in the own call would break the lines of every
  // report it goes into, and the entry's file name.
  state.myCall = WithoutControlCharacters(request.myCall);
  state.log.Clear();
  state.bands.Clear();
  state.entryMode = request.entryMode;
  if (SpeaksRussian(request.myPrefix)) state.russianMessages = true;
  state.problems.Clear();
  state.problems.Note("the list of refused QSOs", state.errorLog.Open(state.platform, state.myCall));
  if (state.entryMode != 0) {
    state.problems.Note("the station settings",
                        PrepareStation(state.station, state.platform, state.dialog, state.myCall));
  }
  return 1;
}

const char* SetName(int index) { return index == 0 ? "Velmora " : ""; }

}  // namespace velmora

#include "stats/call_check.h"

#include <algorithm>
#include <cstring>

#include "contest/call_check.h"
#include "contest/round.h"
#include "stats/contest_state.h"

namespace velmora {

std::string RoundRefusalMessage(std::string_view call, bool russian) {
  // The "c" is the Latin letter; the rest of the Russian text is code page 1251.
  if (russian) {
    return std::string("QSO c ")
        .append(call)
        .append(" \xc2 \xce\xc4\xcd\xce\xcc \xc8 \xd2\xce\xcc \xc6\xc5 \xd2\xd3\xd0\xc5 "
                "\xcf\xd0\xce\xc2\xce\xc4\xc8\xd2\xdc \xcd\xc5\xcb\xdc\xc7\xdf !!!");
  }
  return std::string("QSO with ").append(call).append(" In the same round it is impossible !!!");
}

int CheckCall(const ContestState& state, const CallCheckRequest& request, std::string* message) {
  // Only the hour of the day and the half of the hour count, never the date.
  const DateTime nowUtc = state.platform.UtcNow();
  const CallQuery query{request.call, request.mode, request.dxccPrefix, request.band};
  const CallAnswer answer = JudgeCall(state.log, query, RoundOfDay(nowUtc));
  if (answer == CallAnswer::kRepeatInRound) *message = RoundRefusalMessage(request.call, state.russianMessages);
  return static_cast<int>(answer);
}

void CopyMessage(const std::string& message, char* buffer) {
  if (buffer == nullptr) return;
  const std::size_t length = std::min(message.size(), kMessageBufferSize - 1);
  std::memcpy(buffer, message.data(), length);
  buffer[length] = '\0';
}

}  // namespace velmora

/*
 * Gets a time's round from its civil hour and minute.
 */
#include "contest/round.h"

namespace velmora {

int RoundOfDay(const DateTime& time) {
  const auto civil = time.Civil();
  return civil ? RoundOfDay(civil->hour, civil->minute) : -1;
}

}  // namespace velmora

/*
 * Checks an exchange's field index, length and digits; only the exact text "599" is excluded, so
 * "0599" passes.
 */
#include "contest/exchange.h"

#include "contest/ascii.h"

namespace velmora {

bool IsValidExchange(std::string_view exch, int exchIndex) {
  if (exchIndex != 0 || exch == "599") return false;
  if (exch.size() != 3 && exch.size() != 4) return false;
  return AllDigits(exch);
}

}  // namespace velmora

/*
 * Scales design units to pixels in integer arithmetic, widening each product to long long so it
 * cannot overflow int.
 */
#include "panel/twips.h"

#include <cassert>

namespace velmora::panel {
namespace {

constexpr int kPointsPerInch = 72;

int DivideRounded(long long numerator, long long denominator) {
  // Adding half the denominator rounds non-negative values: 4515 twips at 96 dpi give (433440 +
  // 720) / 1440 = 301.
  return static_cast<int>((numerator + denominator / 2) / denominator);
}

}  // namespace

int TwipsToPixels(int twips, int dotsPerInch) {
  assert(twips >= 0 && dotsPerInch > 0);
  return DivideRounded(static_cast<long long>(twips) * dotsPerInch, kTwipsPerInch);
}

int FontHeightPixels(int hundredthsOfPoint, int dotsPerInch) {
  assert(hundredthsOfPoint >= 0 && dotsPerInch > 0);
  return DivideRounded(static_cast<long long>(hundredthsOfPoint) * dotsPerInch, 100LL * kPointsPerInch);
}

}  // namespace velmora::panel

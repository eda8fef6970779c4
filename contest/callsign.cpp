/*
 * Normalizes callsigns, picks the station's own part out of a compound call, and tests calls for
 * form and for near misses. Comparisons here are case-sensitive, so calls should pass through
 * NormalCall first.
 */
#include "contest/callsign.h"

#include <algorithm>
#include <utility>

#include "contest/ascii.h"

namespace velmora {

std::string NormalCall(std::string_view call) { return AsciiUpper(Trimmed(call, kBlanksAndLineEnds)); }

std::string_view BaseCall(std::string_view call) {
  std::string_view longest;
  for (std::size_t from = 0; from <= call.size();) {
    const std::size_t slash = std::min(call.find('/', from), call.size());
    const std::string_view part = call.substr(from, slash - from);
    // Strictly longer, so the first of equally long parts wins.
    if (part.size() > longest.size()) longest = part;
    from = slash + 1;
  }
  return longest;
}

bool IsOperatingSuffix(std::string_view part) {
  return part == "P" || part == "M" || part == "QRP" || part == "QRPP" || part == "A" || part == "B" ||
         part == "J" || part == "LH" || part == "LGT";
}

bool LooksLikeCallsign(std::string_view call) {
  const std::string_view base = BaseCall(call);
  // The length limit applies to the longest part only; the whole call with its slashes may exceed
  // 12.
  if (base.size() < 3 || base.size() > 12) return false;
  bool letter = false, digitAfterFirst = false;
  for (std::size_t at = 0; at < base.size(); ++at) {
    if (!IsUpperAsciiLetter(base[at]) && !IsAsciiDigit(base[at])) return false;
    letter = letter || IsUpperAsciiLetter(base[at]);
    digitAfterFirst = digitAfterFirst || (at > 0 && IsAsciiDigit(base[at]));
  }
  for (const char c : call) {
    if (!IsUpperAsciiLetter(c) && !IsAsciiDigit(c) && c != '/') return false;
  }
  return letter && digitAfterFirst;
}

bool CallsAreClose(std::string_view a, std::string_view b) {
  if (a == b) return false;
  if (a.size() == b.size()) {
    // The texts are equally long but differ, so both scans stop at a mismatch before running off
    // an end. For "UA3ABC" and "UA3ACB", first is 4 and last is 5: neighbours.
    std::size_t first = 0;
    while (a[first] == b[first]) ++first;
    std::size_t last = a.size() - 1;
    while (a[last] == b[last]) --last;
    if (first == last) return true;  // one changed
    return last == first + 1 && a[first] == b[last] && a[last] == b[first];  // two swapped
  }
  if (a.size() + 1 == b.size()) std::swap(a, b);
  if (b.size() + 1 != a.size()) return false;
  // `a` has one character more: dropping it somewhere gives `b`.
  std::size_t first = 0;
  while (first < b.size() && a[first] == b[first]) ++first;
  // "UA3ABC" against "UA3BC" stops at 3, and "BC" equals "BC".
  return a.substr(first + 1) == b.substr(first);
}

}  // namespace velmora

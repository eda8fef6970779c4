#include "codec/mail_address.h"

#include <algorithm>
#include <string>

namespace velmora {
namespace {

bool IsAlphaNumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// RFC 5322's atext: what a dot-atom's parts may hold.
bool IsAtomCharacter(char c) { return IsAlphaNumeric(c) || std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos; }

// Parts split by single dots, none empty, each part's characters allowed.
template <typename Allowed>
bool IsDotted(std::string_view text, Allowed allowed, std::size_t* parts) {
  *parts = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const std::string_view part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (part.empty() || !allowed(part)) return false;
    ++*parts;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

}  // namespace

bool IsMailAddress(std::string_view text) {
  if (text.size() > kLongestMailAddress) return false;
  const std::size_t at = text.rfind('@');
  if (at == std::string_view::npos) return false;
  const std::string_view local = text.substr(0, at), domain = text.substr(at + 1);
  if (local.size() > 64) return false;
  std::size_t parts = 0;
  const bool localOk = IsDotted(
      local, [](std::string_view part) { return std::all_of(part.begin(), part.end(), IsAtomCharacter); }, &parts);
  if (!localOk) return false;
  // A host name of at least two labels: letters, digits and inner hyphens.
  const bool domainOk = IsDotted(
      domain,
      [](std::string_view label) {
        return label.size() <= 63 && label.front() != '-' && label.back() != '-' &&
               std::all_of(label.begin(), label.end(), [](char c) { return IsAlphaNumeric(c) || c == '-'; });
      },
      &parts);
  return domainOk && parts >= 2;
}

}  // namespace velmora

#include "contest/phrase.h"

namespace velmora {
namespace {

// ASCII's own separators: no log's text that reaches a phrase holds them
// as a meaning, and they are never shown.
constexpr char kUnit = '\x1F';
constexpr char kRecord = kPhraseSeparator[0];

}  // namespace

std::string PackPhrase(const Phrase& phrase) {
  if (phrase.empty()) return {};
  std::string packed(1, static_cast<char>(phrase.id));
  for (const std::string& value : phrase.values) {
    packed += kUnit;
    for (const char c : value) packed += c == kUnit || c == kRecord ? '?' : c;
  }
  return packed;
}

std::vector<Phrase> UnpackPhrases(std::string_view packed) {
  std::vector<Phrase> phrases;
  while (!packed.empty()) {
    const std::size_t end = packed.find(kRecord);
    std::string_view one = packed.substr(0, end);
    packed = end == std::string_view::npos ? "" : packed.substr(end + 1);
    if (one.empty()) continue;
    Phrase phrase{static_cast<PhraseId>(static_cast<unsigned char>(one.front())), {}};
    if (phrase.id > PhraseId::kLast) continue;
    one.remove_prefix(1);
    while (!one.empty()) {
      one.remove_prefix(1);  // the separator before each value
      const std::size_t next = one.find(kUnit);
      phrase.values.emplace_back(one.substr(0, next));
      one = next == std::string_view::npos ? "" : one.substr(next);
    }
    phrases.push_back(std::move(phrase));
  }
  return phrases;
}

}  // namespace velmora

// What the readers and the scorer say, in the English the reports print:
// the tests hold those words, as a reader of `velmora score` sees them.
//
//   EXPECT_EQ(English(log.warnings), (std::vector<std::string>{"no START-OF-LOG line"}));
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "contest/phrase.h"
#include "reports/phrase_words.h"

namespace velmora::testing {

inline std::string English(const Phrase& phrase) { return Words(phrase, PageLanguage::kEnglish); }

inline std::vector<std::string> English(const std::vector<Phrase>& phrases) {
  std::vector<std::string> words;
  for (const Phrase& phrase : phrases) words.push_back(English(phrase));
  return words;
}

// A record's packed problem or notes.
inline std::string EnglishPacked(std::string_view packed) { return PackedWords(packed, PageLanguage::kEnglish); }

inline std::string EnglishNote(const QsoNote& note) { return NoteWords(note, PageLanguage::kEnglish); }

inline std::string EnglishWhere(const FilePlace& place) { return WhereWords(place, PageLanguage::kEnglish); }

}  // namespace velmora::testing

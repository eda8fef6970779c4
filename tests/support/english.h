// What the readers and the scorer say, in the English the reports print:
// the tests hold those words, as a reader of `velmora score` sees them.
//
//   EXPECT_EQ(English(log.warnings), (std::vector<std::string>{"no START-OF-LOG line"}));
#pragma once

#include <algorithm>
#include <iterator>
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

namespace velmora::testing {

// The words of `text` a Russian reader would read as English: runs of
// Latin letters, digits and "-./_" with a small letter in them. Codes in
// capitals (CW, ADIF, CALLSIGN, UA3XYZ, UTF-16) are the contest's and the
// files' own names, and so are the few names and terms below, which a
// Russian text writes as they are.
inline std::vector<std::string> EnglishWordsIn(std::string_view text) {
  static const char* const kNames[] = {
      "Cabrillo",    "velmora",       "Word",         "Excel",      "OpenDocument", "LibreOffice", "zip",
      "multipart/form-data", "Content-Length", "100-continue", "super-check", "add-member", "remove-member",
      "set-password", "--smtp",       "--dg-mode",    "--contact",  "kHz",          "serve"};
  auto latin = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '/' || c == '_';
  };
  std::vector<std::string> english;
  std::string word;
  auto flush = [&] {
    while (!word.empty() && (word.back() == '.' || word.back() == '-' || word.back() == '/')) word.pop_back();
    while (word.size() > 2 && word.front() == '.') word.erase(0, 1);
    const bool small = std::any_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    // An address ("/results/") names itself.
    const bool named = word.starts_with('/') || std::find(std::begin(kNames), std::end(kNames), word) != std::end(kNames);
    if (small && !named) english.push_back(word);
    word.clear();
  };
  for (const char c : text) {
    if (latin(c)) {
      word += c;
    } else {
      flush();
    }
  }
  flush();
  return english;
}

}  // namespace velmora::testing

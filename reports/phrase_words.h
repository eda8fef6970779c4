// The words of every phrase the readers and the scorer say (contest/phrase.h),
// in English and in Russian, and of where in a file a QSO stands. The
// English words are those of `velmora score`'s text and JSON reports.
//
//   Words({PhraseId::kNoCall, {}}, PageLanguage::kRussian);   // "нет поля CALL"
//   WhereWords(true, 40, PageLanguage::kEnglish);              // "line 40"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "contest/phrase.h"
#include "reports/page_texts.h"
#include "scoring/score.h"

namespace velmora {

std::string Words(const Phrase& phrase, PageLanguage language);

// Packed phrases (a record's problem or notes) joined by "; ".
std::string PackedWords(std::string_view packed, PageLanguage language);

// "line 40" or "record 12" ("строка 40", "запись 12").
std::string WhereWords(bool onLine, std::uint32_t number, PageLanguage language);
std::string WhereWords(const FilePlace& place, PageLanguage language);

// What a note says: its phrases joined by "; ".
std::string NoteWords(const QsoNote& note, PageLanguage language);

}  // namespace velmora

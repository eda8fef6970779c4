// The words of the web pages, in English and in Russian (UTF-8). Each page
// takes one PageTexts and never spells a word of its own, so both languages
// always carry the same sections.
//
//   const PageTexts& texts = TextsOf(PageLanguage::kRussian);
//   page += texts.claimedScore;
//   page += FillIn(texts.differences.notInLog, {call});
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "scoring/check.h"

namespace velmora {

enum class PageLanguage { kEnglish, kRussian };

// "en" or "ru"; nothing for any other code.
std::optional<PageLanguage> PageLanguageOf(std::string_view code);

struct PageTexts;

// The language of a page's words.
PageLanguage LanguageOfTexts(const PageTexts& texts);

// `pattern` with {1}, {2} and {3} replaced by the values in that order.
std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> values);

// What differs in a flagged QSO; {1}... are calls, exchanges and reasons.
struct DifferencePhrases {
  const char* bustedCall;        // {1} logged, {2} the station that was worked
  const char* bustedExchange;    // {1} received, {2} the partner, {3} what it sent
  const char* notInLog;          // {1} the call worked
  const char* partnersCall;      // {1} the partner, {2} how it logged your call
  const char* partnersExchange;  // {1} the partner, {2} your exchange, {3} as copied
  const char* unique;            // {1} the call worked
  const char* notCheckable;      // {1} the call worked
  const char* roundRepeat;
  const char* refused;           // {1} the reason
  const char* outsidePeriod;
  const char* committeeUpheld;   // {1} the committee's reason
  const char* committeeRejected; // {1} the committee's reason
};

struct PageTexts {
  const char* languageCode;  // the page's lang attribute
  // The score page.
  const char* scoreTitle;  // {1} the call
  const char* claimedScore;
  const char* scoreWithoutRepeats;
  const char* qsosInFile;
  const char* countedQsos;
  const char* xQsoLines;
  const char* summary;
  const char* band;
  const char* qsos;
  const char* points;
  const char* regions;
  const char* dxcc;
  const char* total;
  const char* rateChart;         // QSOs per hour
  const char* rateChartHours;    // {1} hours per bar
  const char* multiplierChart;
  const char* multipliers;
  const char* timeUtc;
  const char* regionsGrid;
  const char* region;
  const char* untimedQsos;  // {1} how many
  const char* checks;
  const char* noChecks;
  const char* refused;
  const char* roundRepeats;
  const char* outsidePeriod;
  const char* invalidExchanges;
  const char* unlikeCallsigns;
  const char* portableCalls;
  const char* notInSuperCheck;
  const char* readNotes;
  const char* aboutTheFile;
  const char* where;
  const char* call;
  const char* mode;
  const char* what;
  const char* firstQso;
  const char* repeatQso;
  const char* station;
  const char* madeBy;  // {1} the program and its version
  // The results and the entrants' pages.
  const char* resultsTitle;
  const char* category;
  const char* place;
  const char* claimedQsos;
  const char* checkedQsos;
  const char* checkedScore;
  const char* changePercent;
  const char* errorPercent;
  const char* errorNote;
  const char* sortHint;
  const char* rules;  // {1} window minutes, {2} penalty, {3} clock minutes
  const char* notChecked;
  const char* entrantTitle;  // {1} the call
  const char* allResults;
  const char* resultsCsv, *resultsJson;  // the links to the results' files
  const char* clockAhead;   // {1} minutes
  const char* clockBehind;  // {1} minutes
  const char* penalties;
  const char* outcomes;
  const char* outcome;
  const char* flaggedQsos;
  const char* noFlaggedQsos;
  const char* yourLine;
  const char* partnersLine;
  const char* claimedLog;
  std::array<const char*, kOutcomes> outcomeNames;  // in the order of Outcome
  DifferencePhrases differences;
};

const PageTexts& TextsOf(PageLanguage language);

}  // namespace velmora

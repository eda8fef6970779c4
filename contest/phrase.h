// What the readers and the scorer say about a file or a QSO, named rather
// than written: the library that finds it chooses the phrase and its values
// (a call, a line number, a field), and the reports word it in the page's
// language (reports/phrase_words.h). No library below the reports spells a
// sentence of its own, so every page can say it in English or in Russian.
//
//   Phrase said{PhraseId::kFrequencyOffBand, {"15000"}};
//   Words(said, PageLanguage::kRussian);   // "частота 15000 кГц не попадает ни в один любительский диапазон"
//
// A record that keeps its texts in an arena keeps its phrase packed in one
// text (PackPhrase); UnpackPhrases gives it back.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

enum class PhraseId : std::uint8_t {
  kNone,
  // A record a reader cannot take as a QSO.
  kNoCall,               // ADIF: no CALL
  kNoAdifTime,           // no valid QSO_DATE and TIME_ON
  kNoBandNorFrequency,
  kNoAmateurBand,        // {1} BAND, {2} FREQ
  kNoAdifMode,
  kFrequencyNotKhz,      // Cabrillo: {1} the frequency column
  kNoCabrilloTime,
  kTooFewColumns,
  kFrequencyOffBand,     // {1} kHz
  kDgWithoutRate,
  kNoMode,
  kAdifRecordUnended,    // the file ends inside the record
  kAdifFieldPastEnd,     // {1} the field
  // Something odd in a record that did not stop it.
  kFrequencyNotMhz,      // {1} the FREQ field
  kAdifFieldOverlong,    // {1} the field, {2} the length it declares
  // About the whole file.
  kAdifCharacterLengths,  // {1} the line of the first
  kNotCabrilloLine,       // {1} the line, {2} its start
  kStrayLine,             // {1} the line, {2} its start: among the QSO lines, no QSO line
  kAfterEndOfLog,         // {1} the line
  kQsoBeforeStart,        // {1} the line
  kSecondStart,           // {1} the line
  kNoStartOfLog,
  kNoEndOfLog,
  kReadAsUtf16,           // decoded from UTF-16 with its byte-order mark
  kOtherContest,          // {1} what the CONTEST line names
  kClaimedScoreDiffers,   // {1} the header's CLAIMED-SCORE, {2} the score of the QSOs
  // Why a file is no log at all.
  kEmptyFile,
  kZipArchive,
  kWordDocument,
  kExcelWorkbook,
  kOpenDocument,
  kPdfDocument,
  kWordOrExcelDocument,  // an old Office file that names neither
  kRtfDocument,
  kUtf16Text,            // UTF-16 that could not be read
  kBinaryData,
  kNoRecord,
  kAdifRecordsUnended,   // {1} how many records begin
  kAdxNotXml,            // {1} the byte, {2} the XML parser's words
  kAdxNoElement,
  // A QSO that does not count, or that the scorer notes.
  kNoContestMode,        // {1} the mode, "" for none
  kNoExchange,
  kNoRegion,
  kSameQsoTwice,
  kAtTime,               // {1} "2012-03-05 1215": outside the contest period
  kReceivedExchange,     // {1} the exchange
  kNotACallsign,
  kNotInSuperCheck,
  kSignsFrom,            // {1} where it signs from, {2} the call's own country
  kSignsFromRegion,      // {1}, {2} as kSignsFrom, {3} the region
  kSignsFromNoCountry,   // {1} the call's own country
  kRegionByDigit,        // {1} the region
  // Why a log of a folder is left out of the cross-check.
  kNoOwnCall,
  kSecondLog,            // {1} the call, {2} the file that is checked
  kCannotRead,           // {1} the system's reason
  kLast = kCannotRead,
};

struct Phrase {
  PhraseId id = PhraseId::kNone;
  std::vector<std::string> values{};

  bool empty() const { return id == PhraseId::kNone; }
  bool operator==(const Phrase&) const = default;
};

// One text holding the phrase: its id, then each value after a unit
// separator. Several packed phrases join with kPhraseSeparator.
std::string PackPhrase(const Phrase& phrase);
inline constexpr const char* kPhraseSeparator = "\x1E";
// The phrases of a packed text, in order; none for "".
std::vector<Phrase> UnpackPhrases(std::string_view packed);

}  // namespace velmora

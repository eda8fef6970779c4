/*
 * Turns a phrase, an id with its values, into a sentence in English or Russian. One constant table
 * holds both patterns of each phrase, and the id itself is the index into it, so two compile-time
 * checks tie the table to the enum. Words picks the row and the language and lets FillIn put the
 * values in; PackedWords and NoteWords call it for one phrase after another and join the results.
 * WhereWords builds its text without the table. Nothing but that constant table is shared, so the
 * calls may come in any order.
 */
#include "reports/phrase_words.h"

#include <array>

namespace velmora {
namespace {

// The two patterns of a row share one list of values, so {1} must mean the same thing in both. A
// pattern may use a value twice, as kSignsFrom does with {1}, or leave one out, as the Russian
// text of kAdxNotXml does with {2}.
struct PhraseWords {
  // The lookup does not read this field; it is here for InOrder to compare with the row's
  // position.
  PhraseId id;
  const char* english;
  const char* russian;
};

// In PhraseId's order: one row a phrase.
constexpr PhraseWords kWords[] = {
    {PhraseId::kNone, "", ""},
    {PhraseId::kNoCall, "no CALL", "нет поля CALL"},
    {PhraseId::kNoAdifTime, "no valid QSO_DATE and TIME_ON", "нет верных QSO_DATE и TIME_ON"},
    {PhraseId::kNoBandNorFrequency, "no BAND and no FREQ", "нет ни BAND, ни FREQ"},
    {PhraseId::kNoAmateurBand, "no amateur band in BAND {1} or FREQ {2}",
     "ни BAND {1}, ни FREQ {2} не дают любительского диапазона"},
    {PhraseId::kNoAdifMode, "no MODE", "нет поля MODE"},
    {PhraseId::kFrequencyNotKhz, "the frequency {1} is not a number of kHz", "частота {1} — не число килогерц"},
    {PhraseId::kNoCabrilloTime, "no valid date and time in the third and fourth columns",
     "в третьем и четвёртом столбцах нет верных даты и времени"},
    {PhraseId::kTooFewColumns, "too few columns for the calls and exchanges",
     "слишком мало столбцов для позывных и контрольных номеров"},
    {PhraseId::kFrequencyOffBand, "the frequency {1} kHz is on no amateur band",
     "частота {1} кГц не попадает ни в один любительский диапазон"},
    {PhraseId::kDgWithoutRate, "mode DG does not say the BPSK rate: give it with --dg-mode",
     "вид DG не называет скорость BPSK: укажите её параметром --dg-mode"},
    {PhraseId::kNoMode, "no mode", "вид излучения не указан"},
    {PhraseId::kAdifRecordUnended, "the file ends without <EOR> after this record",
     "файл кончается без <EOR> после этой записи"},
    {PhraseId::kAdifFieldPastEnd, "the length of field {1} runs past the end of the file",
     "длина поля {1} выходит за конец файла"},
    {PhraseId::kFrequencyNotMhz, "FREQ {1} is not a frequency in MHz", "FREQ {1} — не частота в мегагерцах"},
    {PhraseId::kAdifFieldOverlong, "field {1} declares {2} bytes and runs into the next field; read up to it",
     "поле {1} объявляет длину {2} байт и заходит на следующее поле; прочитано до него"},
    {PhraseId::kAdifCharacterLengths,
     "field lengths count UTF-8 characters, not bytes (first at line {1}): read as characters",
     "длины полей считают символы UTF-8, а не байты (впервые в строке {1}): прочитано по символам"},
    {PhraseId::kNotCabrilloLine, "line {1}: not a Cabrillo line: {2}", "строка {1}: не строка Cabrillo: {2}"},
    {PhraseId::kStrayLine, "line {1}: among the QSO lines, not a QSO line: {2}",
     "строка {1}: среди строк QSO, но не строка QSO: {2}"},
    {PhraseId::kAfterEndOfLog, "line {1}: after END-OF-LOG", "строка {1}: после END-OF-LOG"},
    {PhraseId::kQsoBeforeStart, "line {1}: QSO line before START-OF-LOG", "строка {1}: строка QSO до START-OF-LOG"},
    {PhraseId::kSecondStart, "line {1}: a second START-OF-LOG", "строка {1}: второй START-OF-LOG"},
    {PhraseId::kNoStartOfLog, "no START-OF-LOG line", "нет строки START-OF-LOG"},
    {PhraseId::kNoEndOfLog, "no END-OF-LOG line: the file may be cut short",
     "нет строки END-OF-LOG: файл, возможно, обрезан"},
    {PhraseId::kReadAsUtf16, "the file is UTF-16 text (Notepad's \"Unicode\"): read as such",
     "файл в кодировке UTF-16 («Юникод» Блокнота): прочитан в ней"},
    {PhraseId::kOtherContest, "the log names the contest {1}, not VELMORA: is it the right log?",
     "отчёт называет соревнование {1}, а не VELMORA: тот ли это отчёт?"},
    {PhraseId::kClaimedScoreDiffers, "the header claims a score of {1}; the log's QSOs make {2}",
     "в заголовке заявлено {1} очков; связи отчёта дают {2}"},
    {PhraseId::kEmptyFile, "the file is empty", "файл пуст"},
    {PhraseId::kZipArchive, "a zip archive", "zip-архив"},
    {PhraseId::kWordDocument, "a Word document", "документ Word"},
    {PhraseId::kExcelWorkbook, "an Excel workbook", "книга Excel"},
    {PhraseId::kOpenDocument, "an OpenDocument file (LibreOffice)", "файл OpenDocument (LibreOffice)"},
    {PhraseId::kPdfDocument, "a PDF document", "документ PDF"},
    {PhraseId::kWordOrExcelDocument, "a Word or Excel document", "документ Word или Excel"},
    {PhraseId::kRtfDocument, "a word-processor document (RTF)", "документ текстового редактора (RTF)"},
    {PhraseId::kUtf16Text, "UTF-16 text", "текст в UTF-16"},
    {PhraseId::kBinaryData, "binary data", "двоичные данные"},
    {PhraseId::kNoRecord, "no ADIF record and no Cabrillo QSO line", "нет ни записи ADIF, ни строки QSO Cabrillo"},
    {PhraseId::kAdifRecordsUnended, "{1} QSO records begin but none ends with <EOR>",
     "записей QSO начинается: {1}, но ни одна не кончается <EOR>"},
    {PhraseId::kAdxNotXml, "ADX file: not well-formed XML at byte {1}: {2}", "файл ADX: неверный XML в байте {1}"},
    {PhraseId::kAdxNoElement, "ADX file: no <ADX> element", "файл ADX: нет элемента <ADX>"},
    {PhraseId::kNoContestMode, "no contest mode ({1})", "вид излучения не из соревнования ({1})"},
    {PhraseId::kNoExchange, "no exchange received or sent", "нет принятого или переданного контрольного номера"},
    {PhraseId::kNoRegion, "a Russian station whose callsign names no region",
     "российская станция, позывной которой не называет области"},
    {PhraseId::kSameQsoTwice, "the same QSO twice", "та же QSO дважды"},
    {PhraseId::kAtTime, "at {1}", "в {1}"},
    {PhraseId::kReceivedExchange, "received exchange \"{1}\"", "принятый контрольный номер «{1}»"},
    {PhraseId::kNotACallsign, "does not look like a callsign", "не похоже на позывной"},
    {PhraseId::kNotInSuperCheck, "not in the super-check list", "нет в списке super-check"},
    {PhraseId::kSignsFrom, "signs from {1}, the call alone is {2}; counted as {1}",
     "работает из {1}, сам позывной — {2}; засчитано как {1}"},
    {PhraseId::kSignsFromRegion, "signs from {1}, the call alone is {2}; counted as {1}, region {3}",
     "работает из {1}, сам позывной — {2}; засчитано как {1}, область {3}"},
    {PhraseId::kSignsFromNoCountry, "signs from no country, the call alone is {1}",
     "работает не из страны списка, сам позывной — {1}"},
    {PhraseId::kRegionByDigit, "counted as region {1} by the call's own digit",
     "засчитано как область {1} по цифре самого позывного"},
    {PhraseId::kNoOwnCall, "the log names no own call (CALLSIGN, STATION_CALLSIGN or OPERATOR)",
     "отчёт не называет своего позывного (CALLSIGN, STATION_CALLSIGN или OPERATOR)"},
    {PhraseId::kSecondLog, "a second log of {1} ({2} is checked)", "второй отчёт {1} (проверяется {2})"},
    {PhraseId::kCannotRead, "cannot be read ({1})", "не читается ({1})"},
};

// Stops the build when a phrase is added at the end of the enum without a row. It counts rows
// only, so a swapped pair passes here and is left to InOrder. kLast must equal the last phrase
// itself, not the position after it, hence the + 1.
static_assert(std::size(kWords) == static_cast<std::size_t>(PhraseId::kLast) + 1, "a row for every phrase");

// Walks the table at compile time and compares each row's id with its index: kNone must be 0,
// kNoCall 1 and so on. With two rows swapped the count would still be right, but Words would give
// one phrase the text of the other.
constexpr bool InOrder() {
  for (std::size_t at = 0; at < std::size(kWords); ++at) {
    if (static_cast<std::size_t>(kWords[at].id) != at) return false;
  }
  return true;
}
static_assert(InOrder(), "the rows in the phrases' order");

}  // namespace

std::string Words(const Phrase& phrase, PageLanguage language) {
  const auto at = static_cast<std::size_t>(phrase.id);
  // An id past the table gives an empty string instead of a read beyond the array.
  if (at >= std::size(kWords)) return {};
  const bool russian = language == PageLanguage::kRussian;
  const std::vector<std::string>& values = phrase.values;
  // A value the phrase does not carry reads as empty, so a short list still gives a sentence, with
  // nothing in that place. The view points into phrase.values and is good only while the phrase
  // lives.
  auto value = [&values](std::size_t index) -> std::string_view {
    return index < values.size() ? std::string_view(values[index]) : std::string_view();
  };
  // The few phrases whose words depend on a value.
  if (phrase.id == PhraseId::kNoContestMode && value(0).empty()) {
    // Without a value the pattern would end in empty brackets, "no contest mode ()", so the whole
    // sentence is replaced. A missing value and an empty one both lead here.
    return russian ? "вид излучения не указан" : "no contest mode (none)";
  }
  // Only English needs a singular: the Russian pattern puts the number after a colon and reads the
  // same for 1 and for 5, so it goes on to the table. The value is text, hence the comparison with
  // "1".
  if (phrase.id == PhraseId::kAdifRecordsUnended && value(0) == "1" && !russian) {
    return "1 QSO record begins but none ends with <EOR>";
  }
  // Three values are the most a pattern uses; kSignsFromRegion is the one with {3}. A phrase with
  // a fourth would need a longer list here.
  return FillIn(russian ? kWords[at].russian : kWords[at].english, {value(0), value(1), value(2)});
}

std::string PackedWords(std::string_view packed, PageLanguage language) {
  std::string words;
  for (const Phrase& phrase : UnpackPhrases(packed)) {
    // The test looks at the text gathered so far, so a single phrase gets no separator and no
    // phrases give an empty string. kNoCall and kNoAdifMode together give "no CALL; no MODE".
    if (!words.empty()) words += "; ";
    words += Words(phrase, language);
  }
  return words;
}

std::string WhereWords(bool onLine, std::uint32_t number, PageLanguage language) {
  const bool russian = language == PageLanguage::kRussian;
  // Each of the four words carries its own space before the number.
  return std::string(onLine ? (russian ? "строка " : "line ") : (russian ? "запись " : "record ")) +
         std::to_string(number);
}

}  // namespace velmora

namespace velmora {

std::string WhereWords(const FilePlace& place, PageLanguage language) {
  return WhereWords(place.onLine, place.number, language);
}

// Joins as PackedWords does, but over phrases that already stand unpacked in the note. The
// separator is spelled in both, so a change to it belongs in both.
std::string NoteWords(const QsoNote& note, PageLanguage language) {
  std::string words;
  for (const Phrase& phrase : note.what) {
    if (!words.empty()) words += "; ";
    words += Words(phrase, language);
  }
  return words;
}

}  // namespace velmora

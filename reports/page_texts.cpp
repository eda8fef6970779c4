/*
 * Holds the pages' wording in two fixed tables, one per language, and picks and fills them in. A
 * caller gets a table from TextsOf, takes a pattern from it and passes it through FillIn with the
 * values. PageLanguageOf and LanguageOfTexts go between a language and its code, so the codes in
 * the tables and in PageLanguageOf must agree. The texts are plain, not HTML, and need escaping
 * after they are filled in.
 */
#include "reports/page_texts.h"

namespace velmora {
namespace {

// The English outcome names are the reports' own.
std::array<const char*, kOutcomes> EnglishOutcomeNames() {
  // The array is indexed by the number of the outcome, which needs the values of Outcome to run
  // from 0 to kOutcomes - 1 without gaps. It keeps pointers, not copies, so the names must live as
  // long as the table that holds them.
  std::array<const char*, kOutcomes> names{};
  for (std::size_t outcome = 0; outcome < kOutcomes; ++outcome) {
    names[outcome] = OutcomeName(static_cast<Outcome>(outcome));
  }
  return names;
}

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference. Two threads that make the first call together still build it once.
const PageTexts& English() {
  // The initializers must follow the order in which PageTexts declares its members. A member left
  // out gets its default value rather than a text, so a new text has to be added to both tables by
  // hand.
  static const PageTexts texts = {
      .languageCode = "en",
      .scoreTitle = "VELMORA: the score of {1}",
      .claimedScore = "Claimed score",
      .scoreWithoutRepeats = "Score without round repeats",
      .qsosInFile = "QSOs in the file",
      .countedQsos = "Counted",
      .xQsoLines = "X-QSO lines left out",
      .summary = "Summary",
      .band = "Band",
      .qsos = "QSOs",
      .points = "Points",
      .regions = "Regions",
      .dxcc = "DXCC",
      .total = "Total",
      .rateChart = "QSOs per hour, by band",
      .rateChartHours = "QSOs per {1} hours, by band",
      .multiplierChart = "Multipliers over time",
      .multipliers = "multipliers",
      .timeUtc = "UTC",
      .regionsGrid = "Regions worked, by band",
      .region = "Region",
      .untimedQsos = "{1} QSOs without a valid time are counted but not drawn.",
      .checks = "Checks",
      .noChecks = "Nothing to look at again: no refusals, no round repeats.",
      .refused = "Refused",
      .roundRepeats = "Round repeats",
      .outsidePeriod = "Outside the contest period",
      .invalidExchanges = "Invalid exchanges",
      .unlikeCallsigns = "Calls that do not look like callsigns",
      .portableCalls = "Portable calls",
      .notInSuperCheck = "Not in the super-check list (hints only)",
      .readNotes = "Read with a note",
      .aboutTheFile = "About the file",
      .where = "Where",
      .call = "Call",
      .mode = "Mode",
      .what = "What",
      .firstQso = "First QSO",
      .repeatQso = "Repeat",
      .station = "Station",
      .madeBy = "Made by {1}.",
      .resultsTitle = "VELMORA: results",
      .category = "Category",
      .place = "Place",
      .claimedQsos = "Claimed QSOs",
      .checkedQsos = "Checked QSOs",
      .checkedScore = "Checked score",
      .changePercent = "Change, %",
      .errorPercent = "Errors, %",
      .errorNote = "Errors: busted calls, busted exchanges and QSOs not in the other log, per hundred QSOs claimed.",
      .sortHint = "Click a column's title to sort by it.",
      .rules = "QSOs match within {1} minutes; a penalty is {2} times the QSO's points; clocks {3} minutes or more "
               "off are corrected when at least three QSOs checked against other logs agree on the offset and "
               "they are at least half of those checked.",
      .notChecked = "Logs not checked",
      .entrantTitle = "VELMORA: the cross-check of {1}",
      .allResults = "All results",
      .resultsCsv = "The results as CSV",
      .resultsJson = "The results as JSON",
      .clockAhead = "The log's clock is {1} minutes ahead of the other logs'; corrected, not penalized.",
      .clockBehind = "The log's clock is {1} minutes behind the other logs'; corrected, not penalized.",
      .penalties = "Penalties",
      .outcomes = "Outcomes",
      .outcome = "Outcome",
      .flaggedQsos = "Flagged QSOs",
      .noFlaggedQsos = "No QSO flagged.",
      .yourLine = "Your line",
      .partnersLine = "the partner's line",
      .claimedLog = "The log as claimed",
      .outcomeNames = EnglishOutcomeNames(),
      .differences = {.bustedCall = "logged {1}, the station was {2}",
                      .bustedExchange = "received {1}, {2} sent {3}",
                      .notInLog = "not in the log of {1}",
                      .partnersCall = "{1} logged your call as {2}",
                      .partnersExchange = "{1} copied your exchange {2} as {3}",
                      .unique = "{1} is in no other log",
                      .notCheckable = "{1} sent no log",
                      .roundRepeat = "already worked in this round",
                      .refused = "refused: {1}",
                      .outsidePeriod = "outside the contest period",
                      .committeeUpheld = "counted by the committee's decision: {1}",
                      .committeeRejected = "the committee kept the check's verdict: {1}"},
  };
  return texts;
}

// Slot numbers must mean the same here as in the English table, because callers pass one list of
// values for either language. Their place in the sentence may differ: the untimed-QSO text begins
// with {1} in English and has it at the end here.
const PageTexts& Russian() {
  // These strings must reach the program as UTF-8, which is what the page declares; EscapeHtml
  // would turn bytes in another encoding into replacement characters. The outcome names are listed
  // by hand in the order of Outcome, so a change to that order has to be repeated here.
  static const PageTexts texts = {
      .languageCode = "ru",
      .scoreTitle = "VELMORA: результат {1}",
      .claimedScore = "Заявленный результат",
      .scoreWithoutRepeats = "Результат без повторов в туре",
      .qsosInFile = "QSO в файле",
      .countedQsos = "Засчитано",
      .xQsoLines = "Строк X-QSO не учтено",
      .summary = "Сводка",
      .band = "Диапазон",
      .qsos = "QSO",
      .points = "Очки",
      .regions = "Области",
      .dxcc = "DXCC",
      .total = "Всего",
      .rateChart = "QSO в час по диапазонам",
      .rateChartHours = "QSO за {1} ч по диапазонам",
      .multiplierChart = "Множители по времени",
      .multipliers = "множителей",
      .timeUtc = "UTC",
      .regionsGrid = "Сработанные области по диапазонам",
      .region = "Область",
      .untimedQsos = "QSO без верного времени засчитаны, но не нарисованы: {1}.",
      .checks = "Проверки",
      .noChecks = "Замечаний нет: ни отказов, ни повторов в туре.",
      .refused = "Не засчитаны",
      .roundRepeats = "Повторы в туре",
      .outsidePeriod = "Вне времени соревнования",
      .invalidExchanges = "Неверные контрольные номера",
      .unlikeCallsigns = "Непохожие на позывные",
      .portableCalls = "Переносные позывные",
      .notInSuperCheck = "Нет в списке super-check (лишь подсказка)",
      .readNotes = "Прочитано с замечанием",
      .aboutTheFile = "О файле",
      .where = "Где",
      .call = "Позывной",
      .mode = "Вид работы",
      .what = "Что",
      .firstQso = "Первое QSO",
      .repeatQso = "Повтор",
      .station = "Станция",
      .madeBy = "Создано программой {1}.",
      .resultsTitle = "VELMORA: результаты",
      .category = "Категория",
      .place = "Место",
      .claimedQsos = "Заявлено QSO",
      .checkedQsos = "Зачтено QSO",
      .checkedScore = "Результат после проверки",
      .changePercent = "Изменение, %",
      .errorPercent = "Ошибки, %",
      .errorNote = "Ошибки: неверные позывные, неверные номера и QSO, которых нет в отчёте корреспондента, "
                   "на сто заявленных QSO.",
      .sortHint = "Щёлкните заголовок столбца, чтобы упорядочить по нему.",
      .rules = "QSO совпадают в пределах {1} мин; штраф — {2} стоимости QSO; часы, ушедшие на {3} мин и более, "
               "исправляются, если не меньше трёх QSO, сверенных с другими отчётами, согласны в сдвиге и их не "
               "меньше половины сверенных.",
      .notChecked = "Непроверенные отчёты",
      .entrantTitle = "VELMORA: проверка отчёта {1}",
      .allResults = "Все результаты",
      .resultsCsv = "Результаты в CSV",
      .resultsJson = "Результаты в JSON",
      .clockAhead = "Часы отчёта спешат на {1} мин относительно других отчётов; исправлено без штрафа.",
      .clockBehind = "Часы отчёта отстают на {1} мин относительно других отчётов; исправлено без штрафа.",
      .penalties = "Штрафы",
      .outcomes = "Итоги проверки",
      .outcome = "Итог",
      .flaggedQsos = "QSO с замечаниями",
      .noFlaggedQsos = "Замечаний нет.",
      .yourLine = "Ваша строка",
      .partnersLine = "строка корреспондента",
      .claimedLog = "Отчёт, как заявлен",
      .outcomeNames = {"подтверждено", "ошибка в позывном", "ошибка в номере", "нет в отчёте корреспондента",
                       "ошибка корреспондента", "уникальное", "не проверить", "повтор в туре", "снято"},
      .differences = {.bustedCall = "записан {1}, работала станция {2}",
                      .bustedExchange = "принят номер {1}, {2} передал {3}",
                      .notInLog = "нет в отчёте {1}",
                      .partnersCall = "{1} записал ваш позывной как {2}",
                      .partnersExchange = "{1} принял ваш номер {2} как {3}",
                      .unique = "{1} нет ни в одном другом отчёте",
                      .notCheckable = "{1} не прислал отчёт",
                      .roundRepeat = "уже сработано в этом туре",
                      .refused = "не засчитано: {1}",
                      .outsidePeriod = "вне времени соревнования",
                      .committeeUpheld = "засчитано решением судейской коллегии: {1}",
                      .committeeRejected = "судейская коллегия оставила решение проверки: {1}"},
  };
  return texts;
}

}  // namespace

// Only the exact lower-case codes match: RU or en-US gives no language, and the caller decides
// what to do then.
std::optional<PageLanguage> PageLanguageOf(std::string_view code) {
  if (code == "en") return PageLanguage::kEnglish;
  if (code == "ru") return PageLanguage::kRussian;
  return std::nullopt;
}

// Goes through the pattern once and appends to a new string. Inserted values are not searched for
// slots, so a value that itself holds {1} comes out as written. Working byte by byte suits the
// Russian texts too: in UTF-8 the bytes of a longer character are all 0x80 or above, so none can
// look like a brace.
std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string text;
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    // A slot is one digit from 1 to 9 in braces, with a value to match. With two values {2} is
    // filled, while {3} fails the last test and stays in the text as typed. The length test keeps
    // the look-ahead inside the pattern, and the test against '1' shuts out {0}, which would give
    // the index -1.
    const bool slot = pattern[at] == '{' && at + 2 < pattern.size() && pattern[at + 2] == '}' &&
                      pattern[at + 1] >= '1' && static_cast<std::size_t>(pattern[at + 1] - '0') <= values.size();
    if (slot) {
      text.append(values.begin()[pattern[at + 1] - '1']);
      // Two steps here and one from the loop pass the three characters of the slot.
      at += 2;
    } else {
      text += pattern[at];
    }
  }
  return text;
}

const PageTexts& TextsOf(PageLanguage language) {
  // Every value but kRussian gets the English table.
  return language == PageLanguage::kRussian ? Russian() : English();
}

// Goes back from a table to its language by its code: ru gives kRussian. A code that
// PageLanguageOf does not know falls back to English, as in TextsOf.
PageLanguage LanguageOfTexts(const PageTexts& texts) {
  return PageLanguageOf(texts.languageCode).value_or(PageLanguage::kEnglish);
}

}  // namespace velmora

/*
 * Keeps the wording of the robot's pages and mails in two constant tables, one English and one
 * Russian, and turns the outcome of a check into sentences. CheckSubmission records refusals and
 * warnings as codes, plain values and Phrases, without choosing a language. RefusalText and
 * NoteText choose it only when the text is shown, so one stored result can be read in either. Both
 * take a pattern from the table RobotTextsOf selects and let FillIn put values in place of {1},
 * {2} and so on; SizeWords does the same for byte counts. The lists of refusals and field names
 * are indexed by enum value, so their order must follow the enums. The tables never change, so the
 * functions share no mutable state and may be called in any order.
 */
#include "site/robot_texts.h"

#include "reports/phrase_words.h"

namespace velmora {
namespace {

// The initializers must follow the order in which RobotTexts declares its members, so a new text
// goes to the same place in the struct and in both tables. A member left out still compiles and
// becomes a null pointer. The entries of refusals and fieldNames carry no designator: only their
// position ties them to an enum value. One refusal too many fails to compile, but one too few
// leaves a null at the end, and two swapped entries give a wrong message with no error.
constexpr RobotTexts kEnglish = {
    .otherLanguage = "Русский",
    .otherLanguageCode = "ru",
    .formTitle = "VELMORA: submit your log",
    .formIntro = "Upload the log file (Cabrillo 2.0 or 3.0, ADIF, ADX) or paste it. The check shows at once what "
                 "is wrong, line by line; an accepted log gets a receipt. You may send a corrected log until the "
                 "deadline: the latest version is your entry, and every version stays stored.",
    .period = "The contest runs from {1} to {2} UTC; QSOs outside that time do not count.",
    .deadline = "Submissions close at {1} UTC. The server's time now: {2} UTC.",
    .deadlineWithGrace = "Submissions close at {1} UTC; uploads are still taken for {2} minutes after that. The "
                         "server's time now: {3} UTC.",
    .closedTitle = "VELMORA: submissions are closed",
    .closed = "The deadline was {1} UTC.",
    .writeToCommittee = "To send a log now, write to the contest committee at {1}: it may take a late log as a "
                        "check log.",
    .askCommittee = "The contest committee may still take a late log as a check log: write to it.",
    .results = "Results",
    .logFile = "Log file",
    .sizeLimit = "At most {1}.",
    .pasteLog = "Or paste the log",
    .stationFields = "For an ADIF or ADX log, or a Cabrillo log whose header lacks them (CALLSIGN, CATEGORY)",
    .call = "Call",
    .category = "Category",
    .name = "Name",
    .email = "E-mail",
    .club = "Club",
    .operators = "Operators",
    .categoryFromHeader = "(from the log's header)",
    .submit = "Submit the log",
    .checkOnly = "Check only",
    .logsReceived = "Logs received",
    .backToForm = "Back to the form",
    .checkTitle = "VELMORA: check of the log",
    .acceptedTitle = "VELMORA: log accepted",
    .refusedTitle = "VELMORA: log not accepted",
    .checkOnlyNote = "Only checked: nothing was stored. Submit the log to enter it.",
    .submitThisLog = "Submit this log",
    .mendIntro = "Give what is missing and send the same log again; there is no need to choose the file again.",
    .sendAgain = "Send the log again",
    .notCounted = "QSOs not counted",
    .byReason = "By reason",
    .reason = "Reason",
    .count = "Count",
    .firstOf = "The first {1} of {2}:",
    .wholeList = "Download the whole list ({1} lines)",
    .bytes = "{1} bytes",
    .kilobytes = "{1} kB",
    .megabytes = "{1} MB",
    .errors = "Why the log cannot be accepted",
    .warnings = "Warnings (these alone do not refuse a log)",
    .noWarnings = "No warnings.",
    .where = "Where",
    .what = "What",
    .line = "The line",
    .summary = "Summary",
    .header = "The entry's header",
    .tag = "Line",
    .value = "Value",
    .format = "Format",
    .qsosRead = "QSOs read",
    .claimedScore = "Claimed score",
    .wholeReport = "The whole report",
    .receipt = "Receipt",
    .receiptCode = "Receipt code",
    .sha256 = "SHA-256 of the stored file",
    .receivedUtc = "Received (UTC)",
    .version = "Version {1}",
    .versionColumn = "Version",
    .receiptAddress = "This receipt stays at {1}",
    .versionsOf = "Every version of {1}",
    .receiptTitle = "VELMORA: receipt for {1}, version {2}",
    .mailIntro = "Your log for the VELMORA contest has been received and stored. Keep this receipt: its code and "
                 "the SHA-256 of the file prove what was received and when.",
    .mailQueued = "A copy of this receipt goes to {1} by e-mail.",
    .mailNotAddress = "\"{1}\" is not an e-mail address the robot can write to: no copy of this receipt by e-mail.",
    .newVersionTitle = "VELMORA: a new version of your entry {1} was received (version {2})",
    .newVersionIntro = "A new version of the entry for {1} was received, sent with another e-mail address than the "
                       "version before it, which gave this one. The latest version is the entry. If you did not "
                       "send it, write to the contest committee at once, naming the receipt code below; if you "
                       "did, nothing needs doing.",
    .receivedTitle = "VELMORA: logs received",
    .receivedIntro = "Calls with a log: {1}. The latest version of each call is its entry.",
    .latestVersion = "Latest version (UTC)",
    .asCsv = "CSV",
    .asJson = "JSON",
    .notFoundTitle = "Not found",
    .notFound = "There is no page at this address.",
    .wrongMethodTitle = "Method not allowed",
    .wrongMethod = "This address does not take {1} requests.",
    .tooLargeTitle = "The log is too large",
    .tooLarge = "The upload is over the limit of {1}. Logs are seldom over 2 MB: check that you chose the "
                "log file. Nothing was stored.",
    .formTooLargeTitle = "The form is too large",
    .formTooLarge = "The form sent is over the limit of {1}: go back, shorten what you typed and send it again. "
                    "Nothing was changed.",
    .badRequestTitle = "Bad request",
    .lengthRequired = "Send the upload with its length (a Content-Length header): a body of unknown length is "
                      "not taken. Nothing was stored.",
    .notMultipart = "the form must come as multipart/form-data",
    .unknownAction = "the action must be \"submit\" or \"check\"",
    .formUnreadable = "the form's fields could not be read: send it again from the form",
    .unreadable = "the request could not be read",
    .timeoutTitle = "Too slow",
    .timeout = "The request did not arrive in time. Nothing was stored: send it again.",
    .expectation = "the request expects something this server does not do (an Expect header other than "
                   "100-continue)",
    .headerTooLargeTitle = "Request too large",
    .headerTooLarge = "The request's address or its header lines are too long. Nothing was stored.",
    .busyTitle = "Busy",
    .busy = "The robot is taking many uploads at this moment. Nothing was stored: send the log again in a "
            "minute.",
    .serverErrorTitle = "The server failed",
    .serverError = "Nothing was stored. Please try again in a minute.",
    .heldGoneTitle = "The upload is no longer held",
    .heldGone = "An upload is held for a day after its check. Choose the file on the form again.",
    .refusals = {
        "no log: choose the file or paste the log",
        "both a file and a pasted log: send one of them",
        "the log is {1}, over the limit of {2}",
        "not a log: {1}",
        "no call: the log's CALLSIGN line is missing or empty",
        "no call: the log does not name its station; enter the call",
        "the call {1} does not look like a callsign",
        "no QSO in the contest period, {1} to {2} UTC",
        "no QSO in the contest period, {1} to {2} UTC: the log's QSOs run from {3} to {4} UTC. Is it the "
        "contest's log?",
        "no category: choose the entry's category",
        "unknown category \"{1}\": the contest's categories are A-CW to E-PSK31,63,125",
        "the {1} is longer than {2} bytes",
        "the {1} is not UTF-8 text",
        "the {1} holds a line break or another control character",
    },
    .fieldNames = {"call", "category", "name", "e-mail", "club", "operators"},
    .roundRepeat = "round repeat of {1} {2} m {3} (first at {4}), not counted",
    .outsidePeriod = "outside the contest period: {1}",
    .preliminaryResults = "Preliminary results: the committee takes appeals until {1} UTC. Then the final results "
                          "follow.",
    .finalResults = "Final results.",
    .reportPrivateTitle = "This page is private",
    .reportPrivate = "Each entrant's report is private: an entrant opens their own from the receipt page of their "
                     "log. The results table is for everyone.",
    .openReport = "Your report in the results",
    .yourReport = "Your report: only whoever has this page's address sees it. Keep the address to yourself.",
    .notInResultsTitle = "Not in the results",
    .notInResults = "The published results hold no entry of {1}: the log came after the check, or the committee "
                    "withdrew it or took it as a check log. The form's page says how to reach the committee.",
    .certificate = "Certificate (PDF)",
    .noCertificatesTitle = "No certificates yet",
    .noCertificates = "Certificates come with the final results.",
    .resultsSubjectPreliminary = "VELMORA: preliminary results for {1}",
    .resultsSubjectFinal = "VELMORA: final results for {1}",
    .resultsIntroPreliminary = "The committee has published the preliminary results of the contest. Your entry {1}:",
    .resultsIntroFinal = "The committee has published the final results of the contest. Your entry {1}:",
    .placeInCategory = "Place in category {1}: {2} of {3}",
    .placeOverall = "Place overall: {1} of {2}",
    .checkedScoreLine = "Checked score: {1}",
    .verdictsLine = "QSOs by the check's verdict:",
    .reportLink = "Your report, with every QSO that lost points and why: {1}",
    .appealsLine = "The committee takes appeals until {1} UTC.",
    .certificateLink = "Your certificate: {1}",
    .decisionSubject = "VELMORA: the committee's decision on an appeal of {1}",
    .decisionIntro = "The committee has decided your appeal of the QSO {1}.",
    .decisionUpheld = "Upheld: {1}. The QSO counts from the next check on, and the final results will show it.",
    .decisionRejected = "Rejected: {1}. The check's verdict stands.",
};

// Each pattern must give {1}, {2} and so on the same meaning as its English twin, because the code
// that fills them passes one list of values whatever the language. Where the numbers stand in the
// sentence is free. Some counts come after their noun, as in «строк: {1}», so the noun need not
// change its ending with the number. The refusals about a field quote its name after «поле», so
// the names in fieldNames can stay in the nominative. The switch names the language it leads to,
// hence "English" and "en" here.
constexpr RobotTexts kRussian = {
    .otherLanguage = "English",
    .otherLanguageCode = "en",
    .formTitle = "VELMORA: отправка отчёта",
    .formIntro = "Загрузите файл отчёта (Cabrillo 2.0 или 3.0, ADIF, ADX) или вставьте его текст. Проверка сразу "
                 "покажет, что не так, построчно; принятый отчёт получает квитанцию. До срока можно прислать "
                 "исправленный отчёт: зачётным будет последняя версия, а все версии хранятся.",
    .period = "Соревнование идёт с {1} по {2} UTC; связи вне этого времени не засчитываются.",
    .deadline = "Приём отчётов до {1} UTC. Время сервера сейчас: {2} UTC.",
    .deadlineWithGrace = "Приём отчётов до {1} UTC; ещё {2} мин. после этого загрузки принимаются. Время "
                         "сервера сейчас: {3} UTC.",
    .closedTitle = "VELMORA: приём отчётов закрыт",
    .closed = "Срок истёк в {1} UTC.",
    .writeToCommittee = "Чтобы прислать отчёт сейчас, напишите судейской коллегии по адресу {1}: она может "
                        "принять опоздавший отчёт как контрольный.",
    .askCommittee = "Опоздавший отчёт судейская коллегия может принять как контрольный: напишите ей.",
    .results = "Результаты",
    .logFile = "Файл отчёта",
    .sizeLimit = "Не более {1}.",
    .pasteLog = "Или вставьте текст отчёта",
    .stationFields = "Для отчёта ADIF или ADX, а также для отчёта Cabrillo, в заголовке которого этого нет "
                     "(CALLSIGN, CATEGORY)",
    .call = "Позывной",
    .category = "Категория",
    .name = "Имя",
    .email = "Эл. почта",
    .club = "Клуб",
    .operators = "Операторы",
    .categoryFromHeader = "(из заголовка отчёта)",
    .submit = "Отправить отчёт",
    .checkOnly = "Только проверить",
    .logsReceived = "Полученные отчёты",
    .backToForm = "Назад к форме",
    .checkTitle = "VELMORA: проверка отчёта",
    .acceptedTitle = "VELMORA: отчёт принят",
    .refusedTitle = "VELMORA: отчёт не принят",
    .checkOnlyNote = "Только проверка: ничего не сохранено. Чтобы участвовать, отправьте отчёт.",
    .submitThisLog = "Отправить этот отчёт",
    .mendIntro = "Укажите, чего не хватает, и отправьте тот же отчёт снова; выбирать файл заново не нужно.",
    .sendAgain = "Отправить отчёт снова",
    .notCounted = "Не засчитанные QSO",
    .byReason = "По причинам",
    .reason = "Причина",
    .count = "Сколько",
    .firstOf = "Первые {1} из {2}:",
    .wholeList = "Скачать весь список (строк: {1})",
    .bytes = "{1} байт",
    .kilobytes = "{1} КБ",
    .megabytes = "{1} МБ",
    .errors = "Почему отчёт не может быть принят",
    .warnings = "Предупреждения (сами по себе не мешают принять отчёт)",
    .noWarnings = "Предупреждений нет.",
    .where = "Где",
    .what = "Что",
    .line = "Строка",
    .summary = "Итоги",
    .header = "Заголовок отчёта",
    .tag = "Строка",
    .value = "Значение",
    .format = "Формат",
    .qsosRead = "Прочитано QSO",
    .claimedScore = "Заявленный результат",
    .wholeReport = "Полный отчёт проверки",
    .receipt = "Квитанция",
    .receiptCode = "Код квитанции",
    .sha256 = "SHA-256 сохранённого файла",
    .receivedUtc = "Получен (UTC)",
    .version = "Версия {1}",
    .versionColumn = "Версия",
    .receiptAddress = "Квитанция всегда доступна по адресу {1}",
    .versionsOf = "Все версии отчёта {1}",
    .receiptTitle = "VELMORA: квитанция {1}, версия {2}",
    .mailIntro = "Ваш отчёт о соревновании VELMORA получен и сохранён. Сохраните эту квитанцию: её код и SHA-256 "
                 "файла подтверждают, что и когда было получено.",
    .mailQueued = "Копия квитанции будет отправлена на {1}.",
    .mailNotAddress = "«{1}» — не адрес электронной почты, на который робот может писать: копия квитанции по почте "
                      "не отправляется.",
    .newVersionTitle = "VELMORA: получена новая версия вашего отчёта {1} (версия {2})",
    .newVersionIntro = "Получена новая версия отчёта {1}, отправленная с другим адресом электронной почты, чем "
                       "предыдущая версия, в которой был указан этот адрес. Зачётной считается последняя версия. "
                       "Если вы её не отправляли, сразу напишите судейской коллегии, указав код квитанции ниже; "
                       "если отправляли вы, ничего делать не нужно.",
    .receivedTitle = "VELMORA: полученные отчёты",
    .receivedIntro = "Позывных с отчётом: {1}. Зачётной считается последняя версия каждого.",
    .latestVersion = "Последняя версия (UTC)",
    .asCsv = "CSV",
    .asJson = "JSON",
    .notFoundTitle = "Страница не найдена",
    .notFound = "По этому адресу страницы нет.",
    .wrongMethodTitle = "Метод не поддерживается",
    .wrongMethod = "Этот адрес не принимает запросы {1}.",
    .tooLargeTitle = "Отчёт слишком велик",
    .tooLarge = "Размер загрузки превышает предел в {1}. Отчёты редко бывают больше 2 МБ: проверьте, тот ли "
                "файл выбран. Ничего не сохранено.",
    .formTooLargeTitle = "Форма слишком велика",
    .formTooLarge = "Отправленная форма превышает предел в {1}: вернитесь, сократите набранный текст и отправьте "
                    "снова. Ничего не изменено.",
    .badRequestTitle = "Неверный запрос",
    .lengthRequired = "Пришлите загрузку с указанием длины (заголовок Content-Length): тело неизвестной длины "
                      "не принимается. Ничего не сохранено.",
    .notMultipart = "форма должна приходить как multipart/form-data",
    .unknownAction = "форма просит о действии, которого робот не знает: отправьте её ещё раз со страницы формы",
    .formUnreadable = "поля формы не удалось прочитать: отправьте её ещё раз со страницы формы",
    .unreadable = "запрос не удалось прочитать",
    .timeoutTitle = "Слишком медленно",
    .timeout = "Запрос не пришёл вовремя. Ничего не сохранено: отправьте его ещё раз.",
    .expectation = "запрос ожидает от сервера того, чего он не делает",
    .headerTooLargeTitle = "Слишком большой запрос",
    .headerTooLarge = "Адрес запроса или строки его заголовка слишком длинны. Ничего не сохранено.",
    .busyTitle = "Сервер занят",
    .busy = "Робот сейчас принимает много загрузок. Ничего не сохранено: отправьте отчёт ещё раз через минуту.",
    .serverErrorTitle = "Ошибка сервера",
    .serverError = "Ничего не сохранено. Попробуйте ещё раз через минуту.",
    .heldGoneTitle = "Загрузка больше не хранится",
    .heldGone = "Загрузка хранится сутки после проверки. Выберите файл на странице формы заново.",
    .refusals = {
        "нет отчёта: выберите файл или вставьте текст отчёта",
        "и файл, и вставленный текст: пришлите что-то одно",
        "отчёт занимает {1}, больше предела в {2}",
        "это не отчёт: {1}",
        "нет позывного: в отчёте нет строки CALLSIGN или она пуста",
        "нет позывного: отчёт не называет станцию; укажите позывной",
        "«{1}» не похоже на позывной",
        "ни одной QSO в период соревнования, с {1} по {2} UTC",
        "ни одной QSO в период соревнования, с {1} по {2} UTC: связи отчёта идут с {3} по {4} UTC. Это отчёт "
        "о соревновании?",
        "не указана категория: выберите категорию",
        "неизвестная категория «{1}»: категории соревнования — от A-CW до E-PSK31,63,125",
        "поле «{1}» длиннее {2} байт",
        "поле «{1}» — не текст в UTF-8",
        "поле «{1}» содержит перевод строки или другой управляющий символ",
    },
    .fieldNames = {"Позывной", "Категория", "Имя", "Эл. почта", "Клуб", "Операторы"},
    .roundRepeat = "повтор в том же туре: {1} {2} м {3} (первая QSO — {4}), не засчитана",
    .outsidePeriod = "вне периода соревнования: {1}",
    .preliminaryResults = "Предварительные результаты: судейская коллегия принимает апелляции до {1} UTC. Затем "
                          "будут окончательные результаты.",
    .finalResults = "Окончательные результаты.",
    .reportPrivateTitle = "Эта страница закрыта",
    .reportPrivate = "Отчёт каждого участника закрыт: участник открывает свой со страницы квитанции своего отчёта. "
                     "Таблица результатов открыта всем.",
    .openReport = "Ваш отчёт в результатах",
    .yourReport = "Ваш отчёт: его видит только тот, у кого есть адрес этой страницы. Не передавайте адрес другим.",
    .notInResultsTitle = "Нет в результатах",
    .notInResults = "В опубликованных результатах нет отчёта {1}: отчёт пришёл после проверки, или судейская "
                    "коллегия его сняла или приняла для контроля. Как связаться с судейской коллегией, сказано на странице "
                    "формы.",
    .certificate = "Диплом (PDF)",
    .noCertificatesTitle = "Дипломов пока нет",
    .noCertificates = "Дипломы появятся вместе с окончательными результатами.",
    .resultsSubjectPreliminary = "VELMORA: предварительные результаты для {1}",
    .resultsSubjectFinal = "VELMORA: окончательные результаты для {1}",
    .resultsIntroPreliminary = "Судейская коллегия опубликовала предварительные результаты соревнования. Ваш отчёт {1}:",
    .resultsIntroFinal = "Судейская коллегия опубликовала окончательные результаты соревнования. Ваш отчёт {1}:",
    .placeInCategory = "Место в категории {1}: {2} из {3}",
    .placeOverall = "Место в общем зачёте: {1} из {2}",
    .checkedScoreLine = "Результат после проверки: {1}",
    .verdictsLine = "QSO по итогам проверки:",
    .reportLink = "Ваш отчёт со всеми QSO, потерявшими очки, и причинами: {1}",
    .appealsLine = "Судейская коллегия принимает апелляции до {1} UTC.",
    .certificateLink = "Ваш диплом: {1}",
    .decisionSubject = "VELMORA: решение судейской коллегии по апелляции {1}",
    .decisionIntro = "Судейская коллегия решила вашу апелляцию по QSO {1}.",
    .decisionUpheld = "Апелляция удовлетворена: {1}. QSO засчитывается со следующей проверки, и окончательные "
                      "результаты это покажут.",
    .decisionRejected = "Апелляция отклонена: {1}. Решение проверки остаётся в силе.",
};

}  // namespace

// Any value other than kRussian gives English, so a language added to PageLanguage would show
// English until it has a table and a branch here. The reference is to a constant with static
// storage: callers may keep it, and the pointers in it, for as long as the program runs.
const RobotTexts& RobotTextsOf(PageLanguage language) {
  return language == PageLanguage::kRussian ? kRussian : kEnglish;
}

// Expects error.values in the order CheckSubmission writes them: values[0] belongs to {1},
// values[1] to {2}. A refusal that gains a placeholder therefore needs a change in three places:
// the values pushed there, the pattern in both tables, and a case here if the value is not ready
// to show as it is.
std::string RefusalText(const SubmissionError& error, PageLanguage language) {
  const RobotTexts& words = RobotTextsOf(language);
  // The enum value is the index, with no lookup by name. The array has kLast + 1 entries, so kLast
  // must remain the highest Refusal; a new refusal needs its text at the matching position in both
  // tables.
  const char* pattern = words.refusals[static_cast<int>(error.refusal)];
  // A value that was not given reads as empty text instead of running past the end of the vector,
  // which lets the cases below ask for more values than a refusal has. The view points into
  // error.values and copies nothing, so it is good only while error lives; here it is used up
  // before the function returns.
  auto value = [&error](std::size_t at) -> std::string_view {
    return at < error.values.size() ? std::string_view(error.values[at]) : std::string_view();
  };
  // The cases differ in what has to be put into words first: a form field, a Phrase or a count of
  // bytes. Anything already fit to show goes through the default.
  switch (error.refusal) {
    case Refusal::kFieldTooLong:
    case Refusal::kFieldNotUtf8:
    case Refusal::kFieldControl:
      // {1} is the field's name in the page's language, which comes from error.field and not from
      // values. CheckFields leaves values[0] empty for that reason, so that the limit sits at
      // index 1 and matches {2}. With a limit of 100, an overlong club has the values "" and "100"
      // and reads "the club is longer than 100 bytes". The other two refusals carry no values:
      // value(1) is then empty, and their patterns have no {2} to show it.
      return FillIn(pattern, {words.fieldNames[static_cast<int>(error.field)], value(1)});
    case Refusal::kNotALog:
      // The reader's reason travels as a Phrase in error.why, not in values, because it must be
      // worded in the language of the page. CheckSubmission copies it from log.error when the
      // log's format is unknown.
      return FillIn(pattern, {Words(error.why, language)});
    // The values are the log's size and the limit as decimal digits, written by CheckSubmission
    // with std::to_string and turned back into numbers here, since the unit and the decimal sign
    // depend on the language. Both must be present: std::stoull throws on empty text. "6291456"
    // and "5242880" give "the log is 6 MB, over the limit of 5 MB". The braces are needed because
    // the case declares a variable; without them the jump to default would cross its
    // initialization and not compile.
    case Refusal::kTooLarge: {
      auto size = [&](std::size_t at) { return SizeWords(std::stoull(std::string(value(at))), language); };
      return FillIn(pattern, {size(0), size(1)});
    }
    // Takes the refusals whose values are shown as they came, or that have none. Four is the most
    // a pattern here uses: the period's start and end, then the first and last QSO of the log. A
    // call that is not a callsign fills only {1}, and the other three are empty. A new refusal
    // lands here unless it gets a case of its own.
    default:
      return FillIn(pattern, {value(0), value(1), value(2), value(3)});
  }
}

// The unit is chosen from the exact count, before rounding, with 1024 bytes to the kB and 1024 kB
// to the MB. Zero gives "0 bytes". The count is multiplied by ten on the way to megabytes, so it
// must stay under about a tenth of what std::size_t can hold.
std::string SizeWords(std::size_t bytes, PageLanguage language) {
  const RobotTexts& words = RobotTextsOf(language);
  constexpr std::size_t kKilo = 1024, kMega = 1024 * 1024;
  // Below 1 kB the count is exact: 1023 reads "1023 bytes", while 1024 already goes on to the next
  // line and reads "1 kB".
  if (bytes < kKilo) return FillIn(words.bytes, {std::to_string(bytes)});
  // Adding half a kB before the integer division rounds to the nearest whole one, where division
  // alone would cut down: 1535 gives 1 and 1536 gives 2. As the unit is already fixed, 1048575
  // bytes read "1024 kB" and not "1 MB".
  if (bytes < kMega) return FillIn(words.kilobytes, {std::to_string((bytes + kKilo / 2) / kKilo)});
  // Tenths of a megabyte where they are not zero: "5 MB", "1.5 MB".
  const std::size_t tenths = (bytes * 10 + kMega / 2) / kMega;
  // The rounding was done on the tenths as a whole, so a carry reaches the number before the
  // decimal sign: 2070000 bytes are 20 tenths and read "2 MB", never "1.10". 1572864 bytes are 15
  // tenths, which split into 1 and 5.
  std::string number = std::to_string(tenths / 10);
  // Russian writes a decimal comma: "1,5 МБ" beside "1.5 MB". The parentheses are needed, as +
  // binds tighter than ?: and would otherwise join the digit to the English branch alone.
  if (tenths % 10 != 0) number += (language == PageLanguage::kRussian ? "," : ".") + std::to_string(tenths % 10);
  return FillIn(words.megabytes, {number});
}

// Words one warning that AddWarnings collected. The place in the log, note.where, is left out, so
// whoever shows the note must give it separately.
std::string NoteText(const CheckNote& note, PageLanguage language) {
  const RobotTexts& words = RobotTextsOf(language);
  std::string what;
  // Joins the phrases before the kind is looked at, because every case but the round repeat uses
  // the result. The separator depends on the text so far and not on a position, so two phrases
  // read "a; b" and one stands alone. An empty list gives empty text.
  for (const Phrase& phrase : note.what) {
    if (!what.empty()) what += "; ";
    what += Words(phrase, language);
  }
  switch (note.kind) {
    case NoteKind::kRoundRepeat:
      // This kind has no phrases: AddWarnings passes an empty list, and the call, band, mode and
      // first QSO say it all. The place given here is that of the first QSO, while note.where
      // holds the repeat's own, so the reader can find both. The pattern adds the "m", so a call
      // UA1AAA with band 20 and mode CW starts "round repeat of UA1AAA 20 m CW".
      return FillIn(words.roundRepeat, {note.call, note.band, note.mode, WhereWords(note.first, language)});
    // A warning about the log as a whole: AddWarnings gives it one phrase and no call, so there is
    // nothing to put in front.
    case NoteKind::kFile:
      return what;
    case NoteKind::kOutsidePeriod:
      // The call goes inside {1} together with the phrases, so the pattern's own words come first:
      // "outside the contest period: UA1AAA: ...". Without a call, the phrases follow the colon
      // directly.
      return FillIn(words.outsidePeriod, {note.call.empty() ? what : note.call + ": " + what});
    // QSOs not counted, exchanges, unlike calls, portable calls and read notes share this form, as
    // their phrases already say what the matter is. A new NoteKind is worded this way too until it
    // has its own case; if it carries its facts in other members, as the round repeat does, they
    // would not be shown.
    default:
      // A QSO whose call could not be read has none to name.
      return note.call.empty() ? what : note.call + ": " + what;
  }
}

}  // namespace velmora

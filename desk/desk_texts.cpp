/*
 * Holds the desk's page wording in English and Russian, and rewords stored trail lines, account
 * events, late-log reasons and run options for the page being shown. Two constant tables of one
 * shape carry the texts; DeskTextsOf picks between them, and each rewording function takes its
 * words through it. The stored forms are matched against literals kept apart from the tables, so a
 * page text can be reworded without older records going unrecognised. Text that fits no known form
 * comes back unchanged, so a reader still sees what was stored. Nothing here changes after start,
 * so calls may come in any order.
 */
#include "desk/desk_texts.h"

namespace velmora {
namespace {

// Designated initialisers must keep the order in which DeskTexts declares its fields. The language
// accepts a field left out, which then holds its default (null for a plain pointer), so a new text
// has to be added here and in kRussian by hand. Numbers in braces are places for values: in
// checkRunning {1} is the logs read and {2} the total. Limits named in the wording, such as 500
// characters or 5 mails an hour, are plain text and don't follow a constant changed elsewhere.
constexpr DeskTexts kEnglish = {
    .desk = "Committee desk",
    .signInTitle = "VELMORA: committee sign-in",
    .signInIntro = "For the contest committee. Entrants need no account: the form takes their logs.",
    .memberName = "Name",
    .password = "Password",
    .signIn = "Sign in",
    .signOut = "Sign out",
    .wrongPassword = "Wrong name or password.",
    .tooManyAttempts = "Too many failed sign-ins from your address: try again in {1} min.",
    .signedInAs = "Signed in as {1}",
    .notSignedInTitle = "VELMORA: sign in first",
    .notSignedIn = "This page is for the contest committee: sign in first.",
    .staleFormTitle = "VELMORA: the form has expired",
    .staleForm = "The form was not sent from this session's page: nothing was changed. Open the page again and repeat.",
    .entriesTitle = "VELMORA: entries",
    .entriesIntro = "Entries shown: {1}, each a call's latest version.",
    .filter = "Call or category contains",
    .filterButton = "Filter",
    .showAll = "Show all",
    .versions = "Versions",
    .latestReceived = "Latest received, UTC",
    .warnings = "Warnings",
    .entryTitle = "VELMORA: entry of {1}",
    .noSuchEntry = "There is no entry of {1}.",
    .download = "Download",
    .original = "original",
    .entryFile = "Cabrillo entry",
    .emailColumn = "E-mail",
    .addressChanged = "another address than the version before",
    .latestCheck = "Check of the latest version",
    .status = "Status",
    .asEntered = "as entered",
    .checkLog = "check log",
    .withdrawn = "withdrawn",
    .fullEntry = "entry",
    .changes = "Changes",
    .reason = "Reason (kept in the trail)",
    .moveTo = "Move to category",
    .markCheckLog = "Mark a check log",
    .makeFullEntry = "Make a full entry",
    .withdraw = "Withdraw",
    .reinstate = "Reinstate",
    .trail = "Trail of changes",
    .noChanges = "No changes: the entry stands as entered.",
    .when = "When, UTC",
    .who = "Who",
    .what = "What",
    .why = "Why",
    .badChangeTitle = "VELMORA: the change was not made",
    .needsReason = "Every change needs its reason (up to 500 characters, one line).",
    .unknownCategory = "That is not one of the contest's categories.",
    .unknownChange = "That is not a change the desk makes.",
    .checks = "Checks and results",
    .runsTitle = "VELMORA: checks and results",
    .runsIntro = "A check reads the latest version of every entry (withdrawn entries and check logs left out, the "
                 "committee's categories applied), cross-checks them and keeps its pages. Publishing a check "
                 "makes its pages the public results at /results/; a later check changes nothing published "
                 "until it is published itself.",
    .checkNow = "Check now",
    .checkRunning = "A check is running: {1} of {2} logs read. This page follows it.",
    .checkFailed = "The last check failed: {1}",
    .noRuns = "No check has been run yet.",
    .startedFinished = "Started and finished, UTC",
    .by = "By",
    .options = "Options",
    .logsChecked = "Logs checked",
    .results = "results",
    .files = "Files",
    .publish = "Publish",
    .published = "published",
    .publishedNote = "The published results: ",
    .busyTitle = "VELMORA: a check is running",
    .busy = "A check is running already: wait for it, then start another.",
    .noResultsTitle = "VELMORA: no results yet",
    .noResults = "The committee has not published results yet.",
    .runTitle = "VELMORA: check {1}",
    .lateLog = "Accept a late log",
    .lateTitle = "VELMORA: accept a late log",
    .lateIntro = "A log that came after the deadline, accepted by the committee: it is checked and stored as the "
                 "next version of its call, like an upload, and the decision goes into the call's trail.",
    .acceptAs = "Accept it as",
    .asCheckLog = "a check log",
    .asFullEntry = "a full entry",
    .acceptLate = "Accept the late log",
    .lateReason = "late log",
    .mail = "Receipts by e-mail",
    .mailTitle = "VELMORA: receipts by e-mail",
    .mailIntro = "Each stored version whose form or log gave an e-mail address gets its receipt by e-mail; a "
                 "version sent with another address than the one before it is told to that address too. A send "
                 "that fails is tried again, waiting longer each time; one the relay refuses for good is marked "
                 "failed. No address gets more than 5 mails an hour: the rest are held and go later. The entry "
                 "itself is stored either way.",
    .mailOff = "The robot sends no e-mail: it was started without --smtp. Receipts queued earlier wait here.",
    .noMail = "No receipt has been queued for e-mail yet.",
    .mailKind = "Mail",
    .receiptMail = "receipt",
    .newVersionMail = "new version, to the previous address",
    .address = "Address",
    .mailState = "State",
    .attempts = "Attempts",
    .lastError = "Last error",
    .nextOrSent = "Next attempt or sent, UTC",
    .sendAgain = "Send again",
    .waiting = "waiting",
    .sent = "sent",
    .failed = "failed",
    .held = "held: 5 mails to this address within the hour",
    .doneCategory = "Done: the entry is now in category {1}, and the trail says why.",
    .doneCheckLog = "Done: the entry is now a check log, and the trail says why.",
    .doneFullEntry = "Done: the entry is a full entry again, and the trail says why.",
    .doneWithdraw = "Done: the entry is withdrawn; the next check leaves it out. The trail says why.",
    .doneReinstate = "Done: the entry is reinstated; the next check takes it. The trail says why.",
    .doneLate = "Done: the late log is stored as the call's next version, and the trail says why.",
    .donePublish = "Done: this check's pages are now the public results.",
    .doneSendAgain = "Done: the mail waits to be sent again.",
    .doneCheck = "The check has started: this page follows it.",
    .withdrawNote = "Withdrawing removes the entrant from the results of every check from now on; its versions "
                    "stay stored, and it can be reinstated.",
    .changeCategory = "category {1} -> {2}",
    .changeCheckLog = "marked a check log",
    .changeFullEntry = "made a full entry",
    .changeWithdrawn = "withdrawn",
    .changeReinstated = "reinstated",
    .changeLate = "late log, version {1}: {2}",
    .changeAppealUpheld = "appeal upheld: QSO {1}",
    .changeAppealRejected = "appeal rejected: QSO {1}",
    .runOptions = "period {1} to {2} UTC, window {3} min, penalty {4}, clock {5} min, DG as {6}",
    .openEnd = "open",
    .notCheckedList = "logs not checked",
    .certificatesZip = "all certificates (zip)",
    .members = "Members",
    .membersTitle = "VELMORA: the committee's members",
    .membersIntro = "Members are added, removed and given a new password on the robot's machine: velmora serve "
                    "add-member, remove-member and set-password. Below, every such change and every sign-in.",
    .signIns = "Accounts and sign-ins",
    .eventAdded = "added",
    .eventRemoved = "removed",
    .eventPasswordSet = "new password set",
    .eventSignedIn = "signed in",
    .eventRefused = "sign-in refused",
    .eventSignedOut = "signed out",
    .publishAs = "Publish as",
    .asPreliminary = "preliminary",
    .asFinal = "final",
    .appealsUntil = "Appeals until (UTC, YYYY-MM-DD HH:MM)",
    .reportsPublic = "each entrant's report public too",
    .publishedPreliminary = "preliminary, appeals until {1} UTC",
    .publishedFinal = "final",
    .badPublishTitle = "The results were not published",
    .unknownKind = "Choose preliminary or final results.",
    .badAppealsUntil = "Give the deadline for appeals as YYYY-MM-DD HH:MM (UTC), later than now.",
    .preliminaryMail = "preliminary results",
    .finalMail = "final results",
    .decisionMail = "appeal decision",
    .lookTitle = "Certificates",
    .lookIntro = "With the final results each entrant's certificate is a PDF beside their call and on their report. "
                 "The title, up to three signers and a logo go on every one.",
    .titleField = "Title (empty: the contest's name and year)",
    .signerField = "Signer {1}",
    .logoField = "Logo (PNG, at most 2 MB and 4000 by 4000 pixels)",
    .logoSet = "A logo is set.",
    .removeLogo = "remove the logo",
    .saveLook = "Save",
    .doneLook = "Done: the certificates look as set here.",
    .badLookTitle = "The certificates were not changed",
    .badLookText = "The title is one line of at most 200 bytes, each signer's name one line of at most 100.",
    .badLogo = "The logo must be a PNG image of at most 2 MB and 4000 by 4000 pixels.",
};

// The same fields as kEnglish, filled from the same values, so each {n} must mean here what it
// means there. Only the numbers bind a place to its value: a translation may put {2} before {1}
// when its grammar wants that, but may not renumber them. A limit reworded in one table needs the
// same change in the other.
constexpr DeskTexts kRussian = {
    .desk = "Стол судейской коллегии",
    .signInTitle = "VELMORA: вход для судейской коллегии",
    .signInIntro = "Для судейской коллегии. Участникам вход не нужен: отчёты принимает форма.",
    .memberName = "Имя",
    .password = "Пароль",
    .signIn = "Войти",
    .signOut = "Выйти",
    .wrongPassword = "Неверное имя или пароль.",
    .tooManyAttempts = "Слишком много неудачных попыток входа с вашего адреса: повторите через {1} мин.",
    .signedInAs = "Вы вошли как {1}",
    .notSignedInTitle = "VELMORA: сначала войдите",
    .notSignedIn = "Эта страница для судейской коллегии: сначала войдите.",
    .staleFormTitle = "VELMORA: форма устарела",
    .staleForm = "Форма отправлена не со страницы этого сеанса: ничего не изменено. Откройте страницу снова и повторите.",
    .entriesTitle = "VELMORA: отчёты участников",
    .entriesIntro = "Позывных: {1}, у каждого последняя версия.",
    .filter = "Позывной или категория содержит",
    .filterButton = "Отобрать",
    .showAll = "Показать все",
    .versions = "Версии",
    .latestReceived = "Последняя получена, UTC",
    .warnings = "Предупреждения",
    .entryTitle = "VELMORA: отчёт {1}",
    .noSuchEntry = "Отчёта {1} нет.",
    .download = "Скачать",
    .original = "оригинал",
    .entryFile = "отчёт Cabrillo",
    .emailColumn = "Эл. почта",
    .addressChanged = "другой адрес, чем у предыдущей версии",
    .latestCheck = "Проверка последней версии",
    .status = "Статус",
    .asEntered = "как заявлено",
    .checkLog = "контрольный отчёт",
    .withdrawn = "снят",
    .fullEntry = "участник",
    .changes = "Изменения",
    .reason = "Причина (сохраняется в журнале)",
    .moveTo = "Перевести в категорию",
    .markCheckLog = "Сделать контрольным отчётом",
    .makeFullEntry = "Сделать полноправным участником",
    .withdraw = "Снять с зачёта",
    .reinstate = "Вернуть в зачёт",
    .trail = "Журнал изменений",
    .noChanges = "Изменений нет: отчёт учитывается как заявлен.",
    .when = "Когда, UTC",
    .who = "Кто",
    .what = "Что",
    .why = "Почему",
    .badChangeTitle = "VELMORA: изменение не внесено",
    .needsReason = "У каждого изменения должна быть причина (до 500 знаков, одной строкой).",
    .unknownCategory = "Такой категории в соревновании нет.",
    .unknownChange = "Такого изменения стол не делает.",
    .checks = "Проверки и результаты",
    .runsTitle = "VELMORA: проверки и результаты",
    .runsIntro = "Проверка читает последнюю версию каждого отчёта (без снятых и контрольных, с категориями, "
                 "назначенными коллегией), сверяет их и сохраняет свои страницы. Опубликованная проверка "
                 "становится открытыми результатами по адресу /results/; следующая проверка ничего в них не "
                 "меняет, пока её саму не опубликуют.",
    .checkNow = "Проверить сейчас",
    .checkRunning = "Идёт проверка: прочитано отчётов {1} из {2}. Страница следит за ней.",
    .checkFailed = "Последняя проверка не удалась: {1}",
    .noRuns = "Проверок ещё не было.",
    .startedFinished = "Начата и закончена, UTC",
    .by = "Кто",
    .options = "Параметры",
    .logsChecked = "Проверено отчётов",
    .results = "результаты",
    .files = "Файлы",
    .publish = "Опубликовать",
    .published = "опубликована",
    .publishedNote = "Опубликованные результаты: ",
    .busyTitle = "VELMORA: идёт проверка",
    .busy = "Проверка уже идёт: дождитесь её, потом начните новую.",
    .noResultsTitle = "VELMORA: результатов пока нет",
    .noResults = "Судейская коллегия ещё не опубликовала результаты.",
    .runTitle = "VELMORA: проверка {1}",
    .lateLog = "Принять опоздавший отчёт",
    .lateTitle = "VELMORA: приём опоздавшего отчёта",
    .lateIntro = "Отчёт, пришедший после срока и принятый коллегией: он проверяется и сохраняется как следующая "
                 "версия своего позывного, как при отправке через форму, а решение записывается в журнал.",
    .acceptAs = "Принять как",
    .asCheckLog = "контрольный отчёт",
    .asFullEntry = "полноправного участника",
    .acceptLate = "Принять отчёт",
    .lateReason = "опоздавший отчёт",
    .mail = "Квитанции по почте",
    .mailTitle = "VELMORA: квитанции по электронной почте",
    .mailIntro = "Каждая сохранённая версия, в форме или отчёте которой указан адрес электронной почты, получает "
                 "квитанцию по почте; о версии, отправленной с другим адресом, чем предыдущая, сообщается и "
                 "прежнему адресу. Неудачная отправка повторяется со всё большими паузами; письмо, которое "
                 "сервер отверг окончательно, помечается как неотправленное. На один адрес уходит не больше 5 "
                 "писем в час: остальные задерживаются и уходят позже. Сам отчёт сохранён в любом случае.",
    .mailOff = "Робот не отправляет почту: он запущен без --smtp. Ранее поставленные в очередь квитанции ждут здесь.",
    .noMail = "Квитанций для отправки по почте пока нет.",
    .mailKind = "Письмо",
    .receiptMail = "квитанция",
    .newVersionMail = "новая версия, прежнему адресу",
    .address = "Адрес",
    .mailState = "Состояние",
    .attempts = "Попыток",
    .lastError = "Последняя ошибка",
    .nextOrSent = "Следующая попытка или отправлено, UTC",
    .sendAgain = "Отправить снова",
    .waiting = "ожидает",
    .sent = "отправлено",
    .failed = "не отправлено",
    .held = "задержано: 5 писем на этот адрес за час",
    .doneCategory = "Готово: отчёт теперь в категории {1}, причина записана в журнал.",
    .doneCheckLog = "Готово: отчёт теперь контрольный, причина записана в журнал.",
    .doneFullEntry = "Готово: отчёт снова полноправный, причина записана в журнал.",
    .doneWithdraw = "Готово: отчёт снят с зачёта, следующая проверка его не учтёт. Причина записана в журнал.",
    .doneReinstate = "Готово: отчёт возвращён в зачёт, следующая проверка его учтёт. Причина записана в журнал.",
    .doneLate = "Готово: опоздавший отчёт сохранён как следующая версия позывного, причина записана в журнал.",
    .donePublish = "Готово: страницы этой проверки теперь открытые результаты.",
    .doneSendAgain = "Готово: письмо снова ждёт отправки.",
    .doneCheck = "Проверка началась: эта страница следит за ней.",
    .withdrawNote = "Снятие с зачёта убирает участника из результатов всех следующих проверок; его версии "
                    "остаются сохранёнными, и его можно вернуть.",
    .changeCategory = "категория {1} → {2}",
    .changeCheckLog = "сделан контрольным",
    .changeFullEntry = "сделан полноправным",
    .changeWithdrawn = "снят с зачёта",
    .changeReinstated = "возвращён в зачёт",
    .changeLate = "опоздавший отчёт, версия {1}: {2}",
    .changeAppealUpheld = "апелляция удовлетворена: QSO {1}",
    .changeAppealRejected = "апелляция отклонена: QSO {1}",
    .runOptions = "период с {1} по {2} UTC, окно {3} мин, штраф {4}, часы {5} мин, DG как {6}",
    .openEnd = "открыт",
    .notCheckedList = "непроверенные отчёты",
    .certificatesZip = "все дипломы (zip)",
    .members = "Члены коллегии",
    .membersTitle = "VELMORA: члены судейской коллегии",
    .membersIntro = "Членов коллегии добавляют, удаляют и меняют им пароль на машине робота: velmora serve "
                    "add-member, remove-member и set-password. Ниже каждое такое изменение и каждый вход.",
    .signIns = "Учётные записи и входы",
    .eventAdded = "добавлен",
    .eventRemoved = "удалён",
    .eventPasswordSet = "задан новый пароль",
    .eventSignedIn = "вошёл",
    .eventRefused = "вход отклонён",
    .eventSignedOut = "вышел",
    .publishAs = "Опубликовать как",
    .asPreliminary = "предварительные",
    .asFinal = "окончательные",
    .appealsUntil = "Апелляции до (UTC, ГГГГ-ММ-ДД ЧЧ:ММ)",
    .reportsPublic = "открыть всем и отчёт каждого участника",
    .publishedPreliminary = "предварительные, апелляции до {1} UTC",
    .publishedFinal = "окончательные",
    .badPublishTitle = "Результаты не опубликованы",
    .unknownKind = "Выберите: предварительные или окончательные результаты.",
    .badAppealsUntil = "Укажите срок апелляций как ГГГГ-ММ-ДД ЧЧ:ММ (UTC), позже текущего момента.",
    .preliminaryMail = "предварительные результаты",
    .finalMail = "окончательные результаты",
    .decisionMail = "решение по апелляции",
    .lookTitle = "Дипломы",
    .lookIntro = "С окончательными результатами диплом каждого участника — файл PDF рядом с его позывным и в его "
                 "отчёте. Заголовок, до трёх подписей и эмблема ставятся на каждый.",
    .titleField = "Заголовок (пусто: название и год соревнования)",
    .signerField = "Подпись {1}",
    .logoField = "Эмблема (PNG, не больше 2 МБ и 4000 на 4000 точек)",
    .logoSet = "Эмблема задана.",
    .removeLogo = "убрать эмблему",
    .saveLook = "Сохранить",
    .doneLook = "Готово: дипломы выглядят, как задано здесь.",
    .badLookTitle = "Дипломы не изменены",
    .badLookText = "Заголовок — одна строка не длиннее 200 байт, каждая подпись — одна строка не длиннее 100.",
    .badLogo = "Эмблема должна быть изображением PNG не больше 2 МБ и 4000 на 4000 точек.",
};

}  // namespace

// Every language other than Russian gets the English table, so a value added to PageLanguage shows
// English until it has a case here. The reference is to a constant that lives as long as the
// program, so callers may keep it.
const DeskTexts& DeskTextsOf(PageLanguage language) {
  return language == PageLanguage::kRussian ? kRussian : kEnglish;
}

namespace {

// The trail's changes as the desk stores them: the English of the first
// release, a fixed format other tools may read.
constexpr std::string_view kStoredCategory = "category ";
// Matched with its spaces, so a hyphen inside a category's name doesn't split it. This is the
// stored arrow, not the displayed one: the Russian table shows another sign, and changing that
// sign leaves the parsing alone.
constexpr std::string_view kStoredArrow = " -> ";

}  // namespace

// Recognises a stored change by its beginning when it carries values, or by the whole text when it
// doesn't, and fills the matching template in the page's language. The forms are tried in turn: a
// category move, an appeal decision, then the four fixed changes. A new kind of change needs its
// stored form added here, or both languages will show the stored English.
std::string ChangeWords(const std::string& change, PageLanguage language) {
  const DeskTexts& words = DeskTextsOf(language);
  if (change.starts_with(kStoredCategory)) {
    const std::size_t arrow = change.find(kStoredArrow);
    // A text that begins like a category move but has no arrow can't give two names, so it falls
    // through to the later forms and, fitting none of them, is returned as stored.
    if (arrow != std::string::npos) {
      // With "category SINGLE -> MULTI" the prefix is 9 long and the arrow stands at 15: {1} is
      // the 6 characters from 9, "SINGLE", and {2} is what follows 15 + 4 = 19, "MULTI".
      return FillIn(words.changeCategory, {std::string_view(change).substr(kStoredCategory.size(), arrow - kStoredCategory.size()),
                                           std::string_view(change).substr(arrow + kStoredArrow.size())});
    }
  }
  // Each pair joins a stored prefix to the template shown for it. The prefixes include the colon
  // and the space, so what is left after one is the value alone.
  for (const auto& [stored, shown] : {std::pair<std::string_view, const char*>{"appeal upheld: ", words.changeAppealUpheld},
                                      std::pair<std::string_view, const char*>{"appeal rejected: ", words.changeAppealRejected}}) {
    // Whatever follows the prefix goes in whole as {1}, with no check of its shape. The templates
    // put "QSO" before it themselves.
    if (change.starts_with(stored)) return FillIn(shown, {std::string_view(change).substr(stored.size())});
  }
  // These changes carry no values, so they are compared whole. The left side is the stored form
  // and stays English whatever the page's language; only the right side comes from the table.
  const std::pair<std::string_view, const char*> fixed[] = {{"marked a check log", words.changeCheckLog},
                                                            {"made a full entry", words.changeFullEntry},
                                                            {"withdrawn", words.changeWithdrawn},
                                                            {"reinstated", words.changeReinstated}};
  for (const auto& [stored, shown] : fixed) {
    // Equality rather than a prefix test: a longer text that merely starts with "withdrawn" must
    // not be shortened to that one word, losing the rest.
    if (change == stored) return shown;
  }
  // A change this function doesn't know still has to appear in the trail, so it is shown as stored
  // rather than dropped or left blank.
  return change;
}

// Works like the fixed part of ChangeWords: an event has no values inside it, so a whole match
// against a small list is enough.
std::string EventWords(const std::string& event, PageLanguage language) {
  const DeskTexts& words = DeskTextsOf(language);
  // The left strings are keys and must equal what is stored, letter for letter. The words shown
  // may differ even in English: "password set" is shown as "new password set". Correcting a key to
  // match its display text would make existing events miss their translation.
  const std::pair<std::string_view, const char*> stored[] = {
      {"added", words.eventAdded},         {"removed", words.eventRemoved}, {"password set", words.eventPasswordSet},
      {"signed in", words.eventSignedIn},  {"sign-in refused", words.eventRefused},
      {"signed out", words.eventSignedOut}};
  for (const auto& [key, shown] : stored) {
    if (event == key) return shown;
  }
  // An event without a pair here keeps its stored text, so the trail of accounts and sign-ins
  // doesn't lose a line.
  return event;
}

// Only the reason of a late log has a part written by the desk, and only that part is reworded.
// The member's own explanation after the colon is carried over as typed, in whatever language it
// was written. Any other reason passes through untouched.
std::string ReasonWords(const std::string& reason, PageLanguage language) {
  // "late log, version 3: why", as stored; older desks stored it in the member's language.
  for (const std::string_view prefix : {std::string_view("late log, version "), std::string_view("опоздавший отчёт, версия ")}) {
    // The comparison is by bytes, so the Cyrillic prefix matches only while this source and the
    // stored text share an encoding. Its size counts bytes too, which is what find and substr
    // below expect.
    if (!reason.starts_with(prefix)) continue;
    // The search starts after the prefix and takes the first colon with a space, the one that ends
    // the version. A later ": " in the member's own words therefore stays inside the explanation.
    const std::size_t colon = reason.find(": ", prefix.size());
    // The prefixes can't both match one text, so there is no use in trying the other: leaving the
    // loop leads to the plain return below.
    if (colon == std::string::npos) break;
    // For "late log, version 3: storm" the prefix is 18 long and the colon is at 19: {1} is the
    // one character from 18, "3", and {2} starts at 19 + 2 = 21, "storm". The same text on a
    // Russian page gets the Russian words around the same two values.
    return FillIn(DeskTextsOf(language).changeLate,
                  {std::string_view(reason).substr(prefix.size(), colon - prefix.size()),
                   std::string_view(reason).substr(colon + 2)});
  }
  return reason;
}

// Splits the stored options into pairs at semicolons, sorts the values into the order of the
// runOptions template, and fills it in. It is all or nothing: a part that can't be read, or a
// wrong count of known keys, returns the stored text, never a sentence with gaps from missing
// keys. For "period=..2025-01-05;window=3;penalty=3;clock=2;dg=BPSK31" the English page says
// "period open to 2025-01-05 UTC, window 3 min, penalty 3, clock 2 min, DG as BPSK31".
std::string RunOptionsWords(const std::string& options, PageLanguage language) {
  // "period=A..B;window=3;penalty=3;clock=2;dg=BPSK31"
  std::string_view rest = options;
  // Six places for five keys, because the period gives two values, its start and its end. Place n
  // here is {n + 1} in the template.
  std::string values[6];
  // The order matters: a key's index decides which place its value takes, and so which number in
  // the template. Moving a key here without renumbering runOptions in both tables would show
  // values under the wrong names. The order of the pairs in the stored text, however, is free.
  const std::string_view keys[] = {"period", "window", "penalty", "clock", "dg"};
  int found = 0;
  // Each turn takes one pair off the front of the view; the stored string itself isn't changed, so
  // it can still be returned whole from inside the loop. Empty options skip the loop, count no
  // keys and come back empty.
  while (!rest.empty()) {
    const std::size_t semicolon = rest.find(';');
    const std::string_view pair = rest.substr(0, semicolon);
    // The last pair has no semicolon after it, and an empty rest ends the loop. A semicolon at the
    // very end also leaves an empty rest, so it is accepted.
    rest = semicolon == std::string_view::npos ? "" : rest.substr(semicolon + 1);
    const std::size_t equals = pair.find('=');
    // A part without "=" means the text isn't in this form, and an empty part between two
    // semicolons counts as such. Values gathered so far are given up.
    if (equals == std::string_view::npos) return options;
    // Split at the first "=", so a value may contain that sign itself.
    const std::string_view key = pair.substr(0, equals), value = pair.substr(equals + 1);
    for (std::size_t at = 0; at < std::size(keys); ++at) {
      // A key that isn't in the list matches nothing and is passed over without being counted. An
      // option stored beside the known five thus doesn't stop the translation, but it isn't shown
      // either until it has a key here and a place in the template.
      if (key != keys[at]) continue;
      ++found;
      if (at == 0) {
        const std::size_t dots = value.find("..");
        // The period must have its two dots even when a side is open. A single date can't be told
        // to be a start or an end, so the stored text is shown instead.
        if (dots == std::string_view::npos) return options;
        // Either side of the dots may be empty, which stands for no limit on that side; the words
        // for it are put in after the loop. For "A..B" the dots are at 1, so the start is "A" and
        // the end begins at 3.
        values[0] = value.substr(0, dots);
        values[1] = value.substr(dots + 2);
      } else {
        // Shifted by one because the period holds places 0 and 1: "window", at index 1, goes to
        // place 2, and "dg", at index 4, to place 5, the last one.
        values[at + 1] = value;
      }
    }
  }
  // Exactly five known pairs must have been counted. A list that just lacks "clock" gives 4, and a
  // full list with one key repeated gives 6; both are shown as stored. The cast keeps the
  // comparison between signed numbers.
  if (found != static_cast<int>(std::size(keys))) return options;
  const DeskTexts& words = DeskTextsOf(language);
  for (std::string* side : {&values[0], &values[1]}) {
    // Done only once the whole text has been accepted, and only for the period's two sides, since
    // an empty value has a meaning of its own there. The word comes from the page's table, so an
    // open side is translated like the rest.
    if (side->empty()) *side = words.openEnd;
  }
  // The values go in the order of the places, so the template alone decides where each one stands
  // in the sentence and which units follow it.
  return FillIn(words.runOptions, {values[0], values[1], values[2], values[3], values[4], values[5]});
}

}  // namespace velmora

/*
 * Keeps the wording of appeals as two constant tables of string pointers, one English and one
 * Russian, and picks one by the page's language. Callers fetch a table once per answer through the
 * accessor, which is the only way in, since both tables are private to this source. Texts with
 * numbered places such as {1} are templates: the caller passes them through FillIn with the values
 * in number order, and the rest are shown as they stand. The tables hold only literals, so they
 * are ready before any code runs and can be read from several threads without a lock.
 */
#include "desk/appeal_texts.h"

namespace velmora {
namespace {

// The fields must stand in the order the struct declares them, as C++ requires of designated
// initializers; one left out would compile as a null pointer. Adjacent literals join with nothing
// between them, so each piece that ends inside a sentence carries its own trailing space. The
// numbers name the values, not their order in the sentence: in reasonTooLong {1} is the limit and
// {2} the count sent, so 2345 characters against 2000 read "The reason is 2345 characters long; at
// most 2000 are taken." A reworded text must keep each number's meaning, because the code that
// fills it serves both languages.
const AppealTexts kEnglish{
    .title = "Appeals",
    .toAppeals = "Appeal a QSO that lost points: Appeals, at the end of this page",
    .intro = "Until {1} UTC you may appeal any QSO below that lost points: say why the committee should count it. "
             "You may change or withdraw an appeal until then; the committee decides after the deadline, and you "
             "see its decision here and by mail.",
    .closed = "Appeals were taken until {1} UTC; the form is closed. The committee's decisions are shown below.",
    .closedFinal = "These results are final: appeals are closed.",
    .nothingLost = "None of your QSOs lost points: there is nothing to appeal.",
    .yourLine = "Your line",
    .partnersLine = "{1}'s line",
    .partnersNearest = "No line of {1}'s log matched; the nearest in time",
    .noPartnerLine = "No line of another log matches this QSO.",
    .yourReason = "Why the committee should count this QSO",
    .reasonHint = "One line to a paragraph, at most {1} characters.",
    .appeal = "Appeal this QSO",
    .change = "Change the appeal",
    .withdraw = "Withdraw the appeal",
    .stateOpen = "Appealed (last changed {1} UTC); the committee decides after the deadline.",
    .stateWithdrawn = "Appeal withdrawn.",
    .stateUpheld = "Appeal upheld by the committee: {1}. The QSO counts from the next check on.",
    .stateRejected = "Appeal rejected by the committee: {1}.",
    .doneFiled = "Your appeal is received. The committee decides it after the deadline.",
    .doneChanged = "Your appeal is changed.",
    .doneWithdrawn = "Your appeal is withdrawn.",
    .refusedTitle = "The appeal was not taken",
    .reasonMissing = "Write why the committee should count this QSO: one line to a paragraph, at most {1} characters.",
    .reasonTooLong = "The reason is {2} characters long; at most {1} are taken. Shorten it and send it again.",
    .reasonNotText = "The reason holds bytes that are not text. Type it again in the form and send it.",
    .unknownQso = "This QSO is not among your QSOs that lost points in the published results. Open your report "
                  "again and appeal one listed there.",
    .closedTitle = "Appeals are closed",
    .staleForm = "This form did not come from your report page. Open your report again and send the appeal from "
                 "there.",
    .tooMany = "Too many appeals were sent from your address in the last hour. Try again in {1} minutes.",
    .decidedAlready = "The committee has decided this appeal already; it cannot be changed or withdrawn now.",
    .notAppealed = "This QSO has no appeal to withdraw.",
    .backToReport = "Back to your report",
    .deskLink = "Appeals",
    .deskTitle = "VELMORA: appeals",
    .deskIntro = "Entrants' appeals against the published check, the open ones first. Uphold or reject each with "
                 "a reason: it goes into the entry's trail and to the entrant by mail. The next check applies the "
                 "decisions: an upheld QSO counts, and so does the partner's side of the same QSO.",
    .noAppeals = "No appeals yet.",
    .call = "Call",
    .qso = "QSO",
    .lines = "Lines and verdict",
    .entrantsReason = "Entrant's reason",
    .state = "State",
    .decision = "Decision",
    .open = "open",
    .withdrawn = "withdrawn",
    .upheld = "upheld",
    .rejected = "rejected",
    .decisionReason = "Reason for the decision",
    .uphold = "Uphold",
    .reject = "Reject",
    .decidedBy = "by {1}, {2} UTC",
    .doneDecided = "Done: the decision is in the entry's trail and mailed to the entrant. Run a check to apply it.",
    .needsDecision = "Choose to uphold or reject the appeal and give the decision's reason.",
    .noSuchAppeal = "There is no such appeal to decide: it may have been withdrawn.",
    .decisionsCsv = "The decisions as CSV, for velmora check --decisions",
    .unknownPartner = "not in the published check",
};

// Has the same fields in the same order as the English table, and each text must take the same
// numbered values, though it may place them elsewhere: partnersLine puts the call after the noun,
// where English adds a possessive ending. The words around a number have to suit whatever is
// filled in, so tooMany shortens minutes to "мин.", which fits 1, 2 and 5 alike where the full
// word would change its ending. The state words are feminine to agree with "апелляция". The
// literals are plain char strings sent out as UTF-8, so this source must be saved and compiled as
// UTF-8.
const AppealTexts kRussian{
    .title = "Апелляции",
    .toAppeals = "Обжаловать QSO, потерявшее очки: раздел «Апелляции» в конце страницы",
    .intro = "До {1} UTC вы можете обжаловать любое QSO ниже, потерявшее очки: напишите, почему судейской "
             "коллегии следует его засчитать. До этого срока апелляцию можно изменить или отозвать; коллегия "
             "решает после срока, и её решение вы увидите здесь и получите письмом.",
    .closed = "Апелляции принимались до {1} UTC; форма закрыта. Решения судейской коллегии показаны ниже.",
    .closedFinal = "Результаты окончательные: приём апелляций закрыт.",
    .nothingLost = "Ни одно ваше QSO не потеряло очков: обжаловать нечего.",
    .yourLine = "Ваша строка",
    .partnersLine = "Строка {1}",
    .partnersNearest = "Ни одна строка отчёта {1} не совпала; ближайшая по времени",
    .noPartnerLine = "Ни одна строка других отчётов не совпадает с этим QSO.",
    .yourReason = "Почему судейской коллегии следует засчитать это QSO",
    .reasonHint = "От строки до абзаца, не больше {1} знаков.",
    .appeal = "Обжаловать QSO",
    .change = "Изменить апелляцию",
    .withdraw = "Отозвать апелляцию",
    .stateOpen = "Апелляция подана (последнее изменение {1} UTC); судейская коллегия решит её после срока.",
    .stateWithdrawn = "Апелляция отозвана.",
    .stateUpheld = "Судейская коллегия удовлетворила апелляцию: {1}. QSO засчитывается со следующей проверки.",
    .stateRejected = "Судейская коллегия отклонила апелляцию: {1}.",
    .doneFiled = "Апелляция принята. Судейская коллегия решит её после срока.",
    .doneChanged = "Апелляция изменена.",
    .doneWithdrawn = "Апелляция отозвана.",
    .refusedTitle = "Апелляция не принята",
    .reasonMissing = "Напишите, почему судейской коллегии следует засчитать это QSO: от строки до абзаца, не "
                     "больше {1} знаков.",
    .reasonTooLong = "В обосновании {2} знаков; принимается не больше {1}. Сократите его и отправьте снова.",
    .reasonNotText = "В обосновании есть байты, которые не являются текстом. Наберите его в форме заново и "
                     "отправьте.",
    .unknownQso = "Этого QSO нет среди ваших QSO, потерявших очки в опубликованных результатах. Откройте свой "
                  "отчёт снова и обжалуйте QSO из его списка.",
    .closedTitle = "Приём апелляций закрыт",
    .staleForm = "Эта форма отправлена не со страницы вашего отчёта. Откройте отчёт снова и отправьте апелляцию "
                 "оттуда.",
    .tooMany = "С вашего адреса за последний час отправлено слишком много апелляций. Попробуйте снова через {1} "
               "мин.",
    .decidedAlready = "Судейская коллегия уже решила эту апелляцию; изменить или отозвать её теперь нельзя.",
    .notAppealed = "У этого QSO нет апелляции, которую можно отозвать.",
    .backToReport = "Вернуться к отчёту",
    .deskLink = "Апелляции",
    .deskTitle = "VELMORA: апелляции",
    .deskIntro = "Апелляции участников на опубликованную проверку, сначала нерешённые. Удовлетворите или "
                 "отклоните каждую с обоснованием: оно попадает в журнал изменений участника и участнику письмом. "
                 "Следующая проверка применяет решения: удовлетворённое QSO засчитывается, и у корреспондента "
                 "тоже.",
    .noAppeals = "Апелляций пока нет.",
    .call = "Позывной",
    .qso = "QSO",
    .lines = "Строки и решение проверки",
    .entrantsReason = "Обоснование участника",
    .state = "Состояние",
    .decision = "Решение",
    .open = "ждёт решения",
    .withdrawn = "отозвана",
    .upheld = "удовлетворена",
    .rejected = "отклонена",
    .decisionReason = "Обоснование решения",
    .uphold = "Удовлетворить",
    .reject = "Отклонить",
    .decidedBy = "{1}, {2} UTC",
    .doneDecided = "Готово: решение записано в журнал изменений участника и отправлено ему письмом. Запустите "
                   "проверку, чтобы его применить.",
    .needsDecision = "Выберите, удовлетворить или отклонить апелляцию, и напишите обоснование решения.",
    .noSuchAppeal = "Такой апелляции для решения нет: возможно, её отозвали.",
    .decisionsCsv = "Решения в CSV, для проверки из командной строки",
    .unknownPartner = "нет в опубликованной проверке",
};

}  // namespace

// Returns a reference to a table that lives as long as the program, so callers may hold it, and
// the pointers inside it, without copying. The texts are not escaped for HTML; whoever builds a
// page from them decides how they go in.
const AppealTexts& AppealTextsOf(PageLanguage language) {
  // Anything but Russian gets English, so a language added to PageLanguage would show English
  // here, with no complaint from the compiler, until it has a table and a branch of its own.
  return language == PageLanguage::kRussian ? kRussian : kEnglish;
}

}  // namespace velmora

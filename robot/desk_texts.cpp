/*
 * Holds the desk pages' wording as two constant tables, one per language, and DeskTextsOf picks
 * between them. Nothing is formatted here: {1} marks the place where the page's code puts a value,
 * so a translation may move it within the sentence but must keep it.
 */
#include "robot/desk_texts.h"

namespace velmora {
namespace {

// Designated initialisers have to follow the order in which DeskTexts declares its fields. A field
// left out may still compile and just take its default, so a new text has to be added to both
// tables by hand. The {1} stands for minutes in tooManyAttempts and for a number of calls in
// entriesIntro.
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
    .entriesIntro = "{1} calls, each with its latest version.",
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
    .latestCheck = "Check of the latest version",
};

// entriesIntro puts the number after a colon, so the noun need not change its ending to agree with
// 1, 2 or 5.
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
    .latestCheck = "Проверка последней версии",
};

}  // namespace

// Any language but Russian gets the English table. The reference stays valid for the whole run, as
// both tables are static constants.
const DeskTexts& DeskTextsOf(PageLanguage language) {
  return language == PageLanguage::kRussian ? kRussian : kEnglish;
}

}  // namespace velmora

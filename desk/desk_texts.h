// The words of the committee's desk, in English and in Russian (UTF-8).
#pragma once

#include <string>

#include "reports/page_texts.h"

namespace velmora {

struct DeskTexts {
  const char* desk;             // the link to the desk
  const char* signInTitle;
  const char* signInIntro;
  const char* memberName, *password, *signIn, *signOut;
  const char* wrongPassword;
  const char* tooManyAttempts;  // {1} minutes to wait
  const char* signedInAs;       // {1} the member
  const char* notSignedInTitle, *notSignedIn;
  const char* staleFormTitle, *staleForm;
  const char* entriesTitle;
  const char* entriesIntro;     // {1} how many calls
  const char* filter, *filterButton, *showAll;
  const char* versions, *latestReceived, *warnings;
  const char* entryTitle;       // {1} the call
  const char* noSuchEntry;      // {1} the call
  const char* download, *original, *entryFile;
  const char* emailColumn;
  const char* addressChanged;  // a version sent with another address than the one before it
  const char* latestCheck;
  // The committee's changes.
  const char* status, *asEntered, *checkLog, *withdrawn, *fullEntry;
  const char* changes;          // the section of the forms
  const char* reason;
  const char* moveTo, *markCheckLog, *makeFullEntry, *withdraw, *reinstate;
  const char* trail, *noChanges, *when, *who, *what, *why;
  const char* badChangeTitle;
  const char* needsReason, *unknownCategory, *unknownChange;
  // Checks and results.
  const char* checks, *runsTitle, *runsIntro, *checkNow;
  const char* checkRunning;     // {1} logs read, {2} logs in all
  const char* checkFailed;      // {1} why
  const char* noRuns, *startedFinished, *by, *options, *logsChecked, *results, *files;
  const char* publish, *published, *publishedNote;
  const char* busyTitle, *busy;
  const char* noResultsTitle, *noResults;
  const char* runTitle;         // {1} the run
  // Late logs.
  const char* lateLog, *lateTitle, *lateIntro, *acceptAs, *asCheckLog, *asFullEntry, *acceptLate, *lateReason;
  // Receipts by e-mail.
  const char* mail, *mailTitle, *mailIntro, *mailOff, *noMail;
  const char* mailKind, *receiptMail, *newVersionMail;
  const char* address, *mailState, *attempts, *lastError, *nextOrSent, *sendAgain;
  const char* waiting, *sent, *failed;
  const char* held;  // the hourly limit per address
  // Each change confirmed on the page it returns to.
  const char* doneCategory;     // {1} the category now
  const char* doneCheckLog, *doneFullEntry, *doneWithdraw, *doneReinstate, *doneLate;
  const char* donePublish, *doneSendAgain, *doneCheck;
  const char* withdrawNote;     // what withdrawing does
  // The trail's changes, as stored, in words: {1}, {2} the categories.
  const char* changeCategory, *changeCheckLog, *changeFullEntry, *changeWithdrawn, *changeReinstated;
  const char* changeLate;       // {1} the version, {2} the reason
  const char* changeAppealUpheld, *changeAppealRejected;  // {1} the QSO
  // A run's options: {1}, {2} the period's ends, {3} window, {4} penalty, {5} clock, {6} the DG rate.
  const char* runOptions;
  const char* openEnd;          // a period's side left open
  const char* notCheckedList;   // the link to the logs a run left out
  const char* certificatesZip;  // the link to a run's certificates in one zip
  // The members and the trail of sign-ins.
  const char* members, *membersTitle, *membersIntro, *signIns;
  const char* eventAdded, *eventRemoved, *eventPasswordSet, *eventSignedIn, *eventRefused, *eventSignedOut;
  // Publishing: preliminary with the appeals deadline, or final; each
  // entrant's report public or not.
  const char* publishAs, *asPreliminary, *asFinal, *appealsUntil, *reportsPublic;
  const char* publishedPreliminary;  // {1} the appeals deadline
  const char* publishedFinal;
  const char* badPublishTitle, *unknownKind, *badAppealsUntil;
  // The mails of a publish, on the mail page.
  const char* preliminaryMail, *finalMail, *decisionMail;
  // How the certificates look, on the runs page: {1} the signer's number.
  const char* lookTitle, *lookIntro, *titleField, *signerField, *logoField, *logoSet, *removeLogo, *saveLook;
  const char* doneLook, *badLookTitle, *badLookText, *badLogo;
};

const DeskTexts& DeskTextsOf(PageLanguage language);

// A trail record's change, stored as the desk wrote it ("category A-CW ->
// A-MIX", "withdrawn", ...), in `language`; unknown texts as they are.
std::string ChangeWords(const std::string& change, PageLanguage language);
// A line of the trail of sign-ins, stored as "signed in" and the like, in `language`.
std::string EventWords(const std::string& event, PageLanguage language);
// A late log's reason, stored as "late log, version N: why", in `language`.
std::string ReasonWords(const std::string& reason, PageLanguage language);
// A run's options, stored as "period=A..B;window=3;penalty=3;clock=2;dg=BPSK31",
// in `language`; an older run's sentence as it is.
std::string RunOptionsWords(const std::string& options, PageLanguage language);

}  // namespace velmora

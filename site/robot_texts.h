// The words of the robot's pages, in English and in Russian (UTF-8), beside
// the report pages' own (PageTexts). A page never spells a word of its own.
#pragma once

#include <string>

#include "reports/page_texts.h"
#include "site/submission.h"

namespace velmora {

struct RobotTexts {
  const char* otherLanguage;      // the switch's link text: the other language's name
  const char* otherLanguageCode;
  const char* formTitle;
  const char* formIntro;
  const char* period;             // {1} the start, {2} the end
  const char* deadline;           // {1} the deadline, {2} the server's time now
  const char* deadlineWithGrace;  // {1} the deadline, {2} minutes of grace, {3} the server's time now
  const char* closedTitle;
  const char* closed;             // {1} the deadline
  const char* writeToCommittee;   // {1} the committee's address, a link
  const char* askCommittee;       // when the robot knows no address
  const char* results;            // the link to the published results
  const char* logFile;
  const char* sizeLimit;          // {1} the size, in words
  const char* pasteLog;
  const char* stationFields;
  const char* call, *category, *name, *email, *club, *operators;
  const char* categoryFromHeader;
  const char* submit;
  const char* checkOnly;
  const char* logsReceived;
  const char* backToForm;
  // The check and the receipt.
  const char* checkTitle;
  const char* acceptedTitle;
  const char* refusedTitle;
  const char* checkOnlyNote;
  const char* submitThisLog;
  const char* mendIntro;          // above the fields a refusal lacks
  const char* sendAgain;
  const char* notCounted;         // the QSOs that do not count
  const char* byReason;           // the counts' table
  const char* reason, *count;
  const char* firstOf;            // {1} shown, {2} in all
  const char* wholeList;          // {1} how many; a download
  const char* bytes, *kilobytes, *megabytes;  // {1} the number
  const char* errors;
  const char* warnings;
  const char* noWarnings;
  const char* where, *what, *line;
  const char* summary;
  const char* header, *tag, *value;
  const char* format;
  const char* qsosRead;
  const char* claimedScore;
  const char* wholeReport;
  const char* receipt;
  const char* receiptCode;
  const char* sha256;
  const char* receivedUtc;
  const char* version;            // {1} the number
  const char* versionColumn;
  const char* receiptAddress;     // {1} the page's address
  const char* versionsOf;         // {1} the call
  const char* receiptTitle;       // {1} the call, {2} the version; also the mail's subject
  // The receipt by e-mail.
  const char* mailIntro;          // the mail's first paragraph
  const char* mailQueued;         // {1} the address
  const char* mailNotAddress;     // {1} what the form or the header gave
  const char* newVersionTitle;    // {1} the call, {2} the version: the note to a previous address
  const char* newVersionIntro;    // {1} the call
  // Logs received.
  const char* receivedTitle;
  const char* receivedIntro;      // {1} how many calls
  const char* latestVersion;
  const char* asCsv, *asJson;
  // Errors of the request.
  const char* notFoundTitle, *notFound;
  const char* wrongMethodTitle, *wrongMethod;  // {1} the method
  const char* tooLargeTitle, *tooLarge;        // {1} the limit in bytes
  const char* formTooLargeTitle, *formTooLarge;  // a form without a file: {1} its limit
  const char* badRequestTitle;
  const char* lengthRequired;
  const char* notMultipart, *unknownAction, *formUnreadable, *unreadable;  // 400
  const char* timeoutTitle, *timeout;          // 408
  const char* expectation;                     // 417
  const char* headerTooLargeTitle, *headerTooLarge;  // 431
  const char* busyTitle, *busy;                // 503: no room for another upload now
  const char* serverErrorTitle, *serverError;
  const char* heldGoneTitle, *heldGone;        // a held upload no longer held
  // Why an upload is refused, in Refusal's order; {1}... its values.
  const char* refusals[static_cast<int>(Refusal::kLast) + 1];
  // The form's fields as a refusal names them, in FormField's order.
  const char* fieldNames[6];
  // A note of the check: a round repeat ({1} call, {2} band, {3} mode, {4}
  // where the first QSO is); one outside the period ({1} what).
  const char* roundRepeat;
  const char* outsidePeriod;
  // Published results: preliminary ({1} the appeals deadline) or final; an
  // entrant's page the committee keeps private.
  const char* preliminaryResults;
  const char* finalResults;
  const char* reportPrivateTitle, *reportPrivate;
  // The entrant's own report: the receipt page's button, the note above it,
  // a log the published results do not hold ({1} the call).
  const char* openReport, *yourReport, *notInResultsTitle, *notInResults;
  // Certificates, with the final results: the link, and the page before them.
  const char* certificate, *noCertificatesTitle, *noCertificates;
  // The mail of a publish to each entrant: {1} the call in the subjects
  // and intros; the places ({1} category, {2} place, {3} of how many; {1}
  // place, {2} of how many); {1} a score, an address, a deadline.
  const char* resultsSubjectPreliminary, *resultsSubjectFinal, *resultsIntroPreliminary, *resultsIntroFinal;
  const char* placeInCategory, *placeOverall, *checkedScoreLine, *verdictsLine, *reportLink, *appealsLine;
  const char* certificateLink;
  // The mail of the committee's decision on an appeal: {1} the call in the
  // subject; {1} the QSO in the intro; {1} the committee's reason.
  const char* decisionSubject, *decisionIntro, *decisionUpheld, *decisionRejected;
};

const RobotTexts& RobotTextsOf(PageLanguage language);

// A refusal in words: "no category: choose the entry's category".
std::string RefusalText(const SubmissionError& error, PageLanguage language);

// A size in plain words: "512 bytes", "64 kB", "5 MB", "1.5 MB".
std::string SizeWords(std::size_t bytes, PageLanguage language);

// A note of the check in words, without where it is: "UA1AAA: the same QSO twice".
std::string NoteText(const CheckNote& note, PageLanguage language);

}  // namespace velmora

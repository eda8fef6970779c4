// The words of appeals, in English and in Russian (UTF-8): the section of
// an entrant's report where they appeal a QSO, the answers to an appeal
// sent, and the desk's page where the committee decides them.
#pragma once

#include "reports/page_texts.h"

namespace velmora {

struct AppealTexts {
  // The entrant's report.
  const char* title;
  const char* toAppeals;      // the way down to them from the report's top
  const char* intro;          // {1} the deadline, UTC
  const char* closed;         // {1} the deadline, UTC
  const char* closedFinal;    // the results are final
  const char* nothingLost;
  const char* yourLine;
  const char* partnersLine;   // {1} the partner's call
  const char* partnersNearest;  // {1} the partner's call: no line matched
  const char* noPartnerLine;
  const char* yourReason;
  const char* reasonHint;     // {1} the most characters
  const char* appeal, *change, *withdraw;
  const char* stateOpen;      // {1} when sent, UTC
  const char* stateWithdrawn;
  const char* stateUpheld;    // {1} the committee's reason
  const char* stateRejected;  // {1} the committee's reason
  const char* doneFiled, *doneChanged, *doneWithdrawn;
  // An appeal refused, and what to do.
  const char* refusedTitle;
  const char* reasonMissing;  // {1} the most characters
  const char* reasonTooLong;  // {1} the most characters, {2} how many were sent
  const char* reasonNotText;
  const char* unknownQso;
  const char* closedTitle;
  const char* staleForm;
  const char* tooMany;        // {1} minutes to wait
  const char* decidedAlready;
  const char* notAppealed;
  const char* backToReport;
  // The desk.
  const char* deskLink, *deskTitle, *deskIntro, *noAppeals;
  const char* call, *qso, *lines, *entrantsReason, *state, *decision;
  const char* open, *withdrawn, *upheld, *rejected;
  const char* decisionReason, *uphold, *reject;
  const char* decidedBy;      // {1} the member, {2} when, UTC
  const char* doneDecided;
  const char* needsDecision;
  const char* noSuchAppeal;
  const char* decisionsCsv;
  const char* unknownPartner;  // the partner's line is not in the published run
};

const AppealTexts& AppealTextsOf(PageLanguage language);

}  // namespace velmora

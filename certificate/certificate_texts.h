// The words of a certificate in either language.
#pragma once

#include "reports/page_texts.h"

namespace velmora {

struct CertificateTexts {
  const char* defaultTitle;  // {1} the year
  const char* certificate;
  const char* awardedTo;
  const char* categoryPlace;  // {1} place, {2} category, {3} entrants in it
  const char* placeWithoutCategory;  // {1} place, {2} entrants without a category
  const char* overallPlace;   // {1} place, {2} entrants
  const char* figures;        // {1} checked score, {2} QSOs, {3} multipliers
};

const CertificateTexts& CertificateTextsOf(PageLanguage language);

}  // namespace velmora

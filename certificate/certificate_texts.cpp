/*
 * Keeps the certificate's wording as one table per language, with numbered placeholders for the
 * caller to fill in.
 */
#include "certificate/certificate_texts.h"

namespace velmora {

// The tables are static, so the returned reference stays valid. Any language other than Russian
// gets English. A field left out of a table would be a null pointer, so a new one needs its text
// in both.
const CertificateTexts& CertificateTextsOf(PageLanguage language) {
  static const CertificateTexts kEnglish{
      .defaultTitle = "Velmora contest {1}",
      .certificate = "Certificate",
      .awardedTo = "is awarded to",
      .categoryPlace = "place {1} of {3} in the category {2}",
      .placeWithoutCategory = "place {1} of {2} among the entries without a category",
      .overallPlace = "place {1} of {2} overall",
      .figures = "checked score {1} \u00b7 {2} QSOs \u00b7 {3} multipliers",
  };
  static const CertificateTexts kRussian{
      .defaultTitle = "Соревнования «Велмора» {1}",
      .certificate = "Диплом",
      .awardedTo = "награждается",
      .categoryPlace = "{1} место из {3} в категории {2}",
      .placeWithoutCategory = "{1} место из {2} среди отчётов без категории",
      .overallPlace = "{1} место из {2} в общем зачёте",
      .figures = "проверенный результат {1} \u00b7 связей {2} \u00b7 множителей {3}",
  };
  return language == PageLanguage::kRussian ? kRussian : kEnglish;
}

}  // namespace velmora

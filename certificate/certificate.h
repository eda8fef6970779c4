// An entrant's certificate as a PDF: one A4 landscape page with the
// contest's title, the call, the operator's name, the place in the category
// and overall, the checked score, QSOs and multipliers, and the signers'
// names, in the entrant's language. The fonts (DejaVu) are embedded, so it
// looks the same in every reader; every text is laid out to fit its box,
// wrapped and cut short rather than run off the page.
//
//   CertificateFacts facts = ...;
//   std::string pdf = CertificatePdf(facts, settings);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reports/page_texts.h"

namespace velmora {

// What the committee sets once for every certificate.
struct CertificateSettings {
  std::string title;                 // "Velmora contest 2026"; empty: the contest's name and year
  std::vector<std::string> signers;  // names under the signature lines, at most three shown
  std::string logoPng;               // a PNG image's bytes, or empty
};

// One entrant's facts.
struct CertificateFacts {
  int year = 0;
  std::string call, name, category;  // UTF-8; the name may be Cyrillic
  int categoryPlace = 0, categoryEntrants = 0;
  int overallPlace = 0, overallEntrants = 0;
  std::int32_t score = 0, qsos = 0, multipliers = 0;
  PageLanguage language = PageLanguage::kEnglish;
  // The PDF's creation date, "2026-03-08T08:00:00Z": the results' time, so
  // that the same results give the same bytes.
  std::string createdUtc;
};

// The PDF's bytes; empty only when the drawing library fails.
std::string CertificatePdf(const CertificateFacts& facts, const CertificateSettings& settings);

// Whether `png` is an image a certificate can show: a PNG of at most
// 2 MB and 4000 by 4000 pixels. Checked before the image is decoded.
bool UsableLogo(const std::string& png);

// "UA3XYZ-certificate.pdf": the name of an entrant's certificate file, from
// the entrant's file base.
std::string CertificateFileName(const std::string& fileBase);

}  // namespace velmora

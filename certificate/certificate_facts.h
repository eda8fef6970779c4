// The certificates of a check's entrants: each one's facts from the
// checked results, and every PDF at once, made side by side.
//
//   MakeCertificates(result, settings, LanguageOf, [&](std::size_t, CheckFile& file) { Write(file); });
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "certificate/certificate.h"
#include "reports/check_files.h"
#include "scoring/standings.h"

namespace velmora {

CertificateFacts CertificateFactsOf(const CheckResult& result, std::size_t index, const Standing& standing,
                                    PageLanguage language);

// A certificate per checked log, named by CertificateFileName, in the
// language `languageOf` gives for the log's index, made a few dozen at a
// time on `threads` threads (0: one per core) and handed to `take` in the
// logs' order on the calling thread, so that ten thousand are never all
// held at once. `take` gets the log's index and the file (empty bytes when
// the drawing failed).
// Every entrant's facts as JSON, kept with the results so that a
// certificate can be drawn later, in either language, without the logs
// (with the claimed score and the count of each verdict, in Outcome's
// order, for the mail that tells the entrant);
// and one entrant's facts back from it by their file base (nothing when the
// JSON holds none, or is not such JSON).
std::string CertificateFactsJson(const CheckResult& result);
std::optional<CertificateFacts> CertificateFactsIn(std::string_view json, std::string_view fileBase);
// Every entrant's facts from such JSON, in its order, by file base.
struct NamedCertificateFacts {
  std::string fileBase;
  CertificateFacts facts;
};
std::vector<NamedCertificateFacts> AllCertificateFacts(std::string_view json);

void MakeCertificates(const CheckResult& result, const CertificateSettings& settings,
                      const std::function<PageLanguage(std::size_t)>& languageOf,
                      const std::function<void(std::size_t, CheckFile&)>& take, unsigned threads = 0);

}  // namespace velmora

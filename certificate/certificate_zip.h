// Every certificate of a check in one zip file, as the desk hands them to
// the committee: drawn a few dozen at a time on every core and written one
// entry at a time, so that ten thousand never sit in memory together.
//
//   std::string error;
//   if (!WriteCertificatesZip(all, settings, "/tmp/certificates.zip", &error)) Report(error);
#pragma once

#include <string>
#include <vector>

#include "certificate/certificate.h"
#include "certificate/certificate_facts.h"

namespace velmora {

// Writes `certificates` (each in its facts' language) to a new zip file at
// `path`, each named by CertificateFileName; false with why in `error`
// when a certificate cannot be drawn or the file cannot be written (what
// was written then is the caller's to remove).
bool WriteCertificatesZip(const std::vector<NamedCertificateFacts>& certificates, const CertificateSettings& settings,
                          const std::string& path, std::string* error, unsigned threads = 0);

}  // namespace velmora

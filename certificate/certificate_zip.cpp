/*
 * Draws certificates in parallel batches and writes them to a zip file one after another in the
 * given order. Only the drawing is shared among threads; the zip handle stays with the calling
 * thread. The first failure ends the work with a message in `error`.
 */
#include "certificate/certificate_zip.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "scoring/parallel.h"

namespace velmora {
namespace {

// Closes the archive on the early returns, where the close result no longer matters.
struct ZipCloser {
  void operator()(zipFile file) const { zipClose(file, nullptr); }
};

// The entry's date: the results' time ("2012-03-06T08:00:00Z"), else zip's earliest.
void DateOf(const std::string& utc, tm_zip& date) {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  // A partial match has already overwritten some fields, so all six are reset: "2012-03-06" alone
  // fills three and falls back to 1980. Zip dates can only hold the years 1980 to 2107.
  if (std::sscanf(utc.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second) != 6 ||
      year < 1980 || year > 2107) {
    year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  }
  date.tm_year = static_cast<unsigned>(year);
  // The library counts months from 0, so March is 2.
  date.tm_mon = static_cast<unsigned>(month - 1);
  date.tm_mday = static_cast<unsigned>(day);
  date.tm_hour = static_cast<unsigned>(hour);
  date.tm_min = static_cast<unsigned>(minute);
  date.tm_sec = static_cast<unsigned>(second);
}

}  // namespace

bool WriteCertificatesZip(const std::vector<NamedCertificateFacts>& certificates, const CertificateSettings& settings,
                          const std::string& path, std::string* error, unsigned threads) {
  std::unique_ptr<void, ZipCloser> zip(zipOpen64(path.c_str(), APPEND_STATUS_CREATE));
  if (!zip) {
    *error = "cannot write " + path;
    return false;
  }
  constexpr std::size_t kBatch = 64;
  std::vector<std::string> drawn;
  for (std::size_t first = 0; first < certificates.size(); first += kBatch) {
    const std::size_t count = std::min(kBatch, certificates.size() - first);
    drawn.assign(count, {});
    ForEachIndex(count, threads,
                 [&](std::size_t offset) { drawn[offset] = CertificatePdf(certificates[first + offset].facts, settings); });
    for (std::size_t offset = 0; offset < count; ++offset) {
      const std::string name = CertificateFileName(certificates[first + offset].fileBase);
      // One undrawn certificate fails the whole archive, though earlier entries are already in the
      // file.
      if (drawn[offset].empty()) {
        *error = "the certificate " + name + " could not be drawn";
        return false;
      }
      // Stored as drawn: a PDF's streams are compressed already.
      zip_fileinfo info{};
      DateOf(certificates[first + offset].facts.createdUtc, info.tmz_date);
      // Open, write and close must follow in this order, and && stops at the first that fails. The
      // method and level of 0 mean no compression.
      const bool written =
          zipOpenNewFileInZip64(zip.get(), name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0) == ZIP_OK &&
          zipWriteInFileInZip(zip.get(), drawn[offset].data(), static_cast<unsigned>(drawn[offset].size())) == ZIP_OK &&
          zipCloseFileInZip(zip.get()) == ZIP_OK;
      if (!written) {
        *error = "cannot write " + name + " into " + path;
        return false;
      }
    }
  }
  // Closing writes the zip's directory, so its result counts. release() keeps ZipCloser from
  // closing the handle again.
  if (zipClose(zip.release(), nullptr) != ZIP_OK) {
    *error = "cannot finish " + path;
    return false;
  }
  return true;
}

}  // namespace velmora

// Certificates for a contest of 10,000 entrants (or as many as the first
// argument says) on every core: the time per PDF, the whole run and the
// files' sizes. Half the certificates in Russian with a Cyrillic name, all
// with a logo-less committee title and two signers, as a publish makes them.
// Then the same certificates as the desk's one zip: its time, size and how
// much memory the process grew by while writing it.
//
//   certificate_bench 10000
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "certificate/certificate.h"
#include "certificate/certificate_facts.h"
#include "certificate/certificate_zip.h"
#include "scoring/parallel.h"

namespace {

// The process's peak resident memory, from /proc (VmHWM), in KB.
long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velmora;
  const std::size_t count = argc > 1 ? static_cast<std::size_t>(std::strtoul(argv[1], nullptr, 10)) : 10000;
  const CertificateSettings settings{"Velmora contest 2026", {"Ivan Petrov", "Анна Смирнова"}, {}};
  std::vector<std::size_t> sizes(count);
  const auto start = std::chrono::steady_clock::now();
  std::vector<NamedCertificateFacts> named(count);
  ForEachIndex(count, 0, [&](std::size_t at) {
    CertificateFacts& facts = named[at].facts;
    named[at].fileBase = "UA" + std::to_string(at % 10) + "X" + std::to_string(at);
    facts.year = 2026;
    facts.call = "UA" + std::to_string(at % 10) + "X" + std::to_string(at);
    facts.name = at % 2 == 0 ? "Иван Петрович Сидоров" : "John Q. Public";
    facts.category = at % 3 == 0 ? "A-MIX" : "B-CW";
    facts.categoryPlace = static_cast<int>(at / 3 + 1);
    facts.categoryEntrants = static_cast<int>(count / 3 + 1);
    facts.overallPlace = static_cast<int>(at + 1);
    facts.overallEntrants = static_cast<int>(count);
    facts.score = static_cast<std::int32_t>(100000 - at);
    facts.qsos = 500;
    facts.multipliers = 60;
    facts.language = at % 2 == 0 ? PageLanguage::kRussian : PageLanguage::kEnglish;
    facts.createdUtc = "2026-03-08T08:00:00Z";
    sizes[at] = CertificatePdf(facts, settings).size();
  });
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::sort(sizes.begin(), sizes.end());
  std::size_t total = 0;
  for (const std::size_t size : sizes) total += size;
  std::printf("%zu certificates on %u threads in %.1f s: %.1f ms each (%.1f ms of one core); "
              "sizes %zu to %zu bytes, %.0f on average\n",
              count, std::max(1u, std::thread::hardware_concurrency()), seconds, 1000 * seconds / static_cast<double>(count),
              1000 * seconds * std::max(1u, std::thread::hardware_concurrency()) / static_cast<double>(count),
              sizes.front(), sizes.back(), static_cast<double>(total) / static_cast<double>(count));
  if (sizes.front() == 0) return 1;

  const std::filesystem::path zip = std::filesystem::temp_directory_path() / "velmora-certificate-bench.zip";
  const long before = PeakKilobytes();
  const auto zipStart = std::chrono::steady_clock::now();
  std::string error;
  const bool written = WriteCertificatesZip(named, settings, zip.string(), &error);
  const double zipSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - zipStart).count();
  const std::uintmax_t zipBytes = written ? std::filesystem::file_size(zip) : 0;
  std::filesystem::remove(zip);
  if (!written) {
    std::fprintf(stderr, "certificate_bench: %s\n", error.c_str());
    return 1;
  }
  std::printf("the zip of all %zu: %.1f s, %.0f MB; the process's peak memory %ld MB before it, %ld MB after\n", count,
              zipSeconds, static_cast<double>(zipBytes) / 1e6, before / 1024, PeakKilobytes() / 1024);
  return 0;
}

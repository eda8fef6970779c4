// Certificates for a contest of 10,000 entrants (or as many as the first
// argument says) on every core: the time per PDF, the whole run and the
// files' sizes. Half the certificates in Russian with a Cyrillic name, all
// with a logo-less committee title and two signers, as a publish makes them.
//
//   certificate_bench 10000
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "certificate/certificate.h"
#include "scoring/parallel.h"

int main(int argc, char** argv) {
  using namespace velmora;
  const std::size_t count = argc > 1 ? static_cast<std::size_t>(std::strtoul(argv[1], nullptr, 10)) : 10000;
  const CertificateSettings settings{"Velmora contest 2026", {"Ivan Petrov", "Анна Смирнова"}, {}};
  std::vector<std::size_t> sizes(count);
  const auto start = std::chrono::steady_clock::now();
  ForEachIndex(count, 0, [&](std::size_t at) {
    CertificateFacts facts;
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
  return sizes.front() > 0 ? 0 : 1;
}

#include "certificate/certificate_facts.h"

#include <algorithm>

#include "scoring/parallel.h"

namespace velmora {
namespace {

// The results' time for the PDF's date: the contest's end, else the last QSO.
std::string CreatedUtc(const CheckResult& result) {
  DateTime when = DateTime::Null();
  if (result.options.period.end) {
    when = *result.options.period.end;
  } else {
    for (const CheckEntry& entry : result.entries) {
      for (const LogQso& qso : entry.log.qsos) {
        if (qso.time.Civil() && (!when.Civil() || qso.time.days > when.days)) when = qso.time;
      }
    }
  }
  return when.Civil() ? when.Format("%Y-%m-%dT%H:%M:%SZ") : std::string();
}

int YearOf(const CheckResult& result) {
  if (result.options.period.start) {
    if (const auto civil = result.options.period.start->Civil()) return civil->year;
  }
  for (const CheckEntry& entry : result.entries) {
    for (const LogQso& qso : entry.log.qsos) {
      if (const auto civil = qso.time.Civil()) return civil->year;
    }
  }
  return 0;
}

std::string TagOf(const LogFile& log, std::string_view tag) {
  for (const auto& [name, value] : log.cabrilloTags) {
    if (name == tag) return value;
  }
  return {};
}

CertificateFacts FactsOf(const CheckResult& result, std::size_t index, const Standing& standing,
                         PageLanguage language, int year, const std::string& created) {
  const CheckedLog& log = result.logs[index];
  CertificateFacts facts;
  facts.year = year;
  facts.call = log.call;
  facts.name = TagOf(result.entries[index].log, "NAME");
  facts.category = log.category;
  facts.categoryPlace = standing.categoryPlace;
  facts.categoryEntrants = standing.categoryEntrants;
  facts.overallPlace = standing.overallPlace;
  facts.overallEntrants = standing.overallEntrants;
  facts.score = log.checkedScore;
  facts.qsos = log.checkedQsos;
  facts.multipliers = log.checkedRegions + log.checkedDxcc;
  facts.language = language;
  facts.createdUtc = created;
  return facts;
}

}  // namespace

CertificateFacts CertificateFactsOf(const CheckResult& result, std::size_t index, const Standing& standing,
                                    PageLanguage language) {
  return FactsOf(result, index, standing, language, YearOf(result), CreatedUtc(result));
}

void MakeCertificates(const CheckResult& result, const CertificateSettings& settings,
                      const std::function<PageLanguage(std::size_t)>& languageOf,
                      const std::function<void(std::size_t, CheckFile&)>& take, unsigned threads) {
  constexpr std::size_t kBatch = 64;
  const std::vector<Standing> standings = StandingsOf(result);
  const std::string created = CreatedUtc(result);
  const int year = YearOf(result);
  std::vector<CheckFile> files;
  for (std::size_t first = 0; first < result.logs.size(); first += kBatch) {
    const std::size_t count = std::min(kBatch, result.logs.size() - first);
    files.assign(count, {});
    ForEachIndex(count, threads, [&](std::size_t offset) {
      const std::size_t at = first + offset;
      const CertificateFacts facts = FactsOf(result, at, standings[at], languageOf(at), year, created);
      files[offset].name = CertificateFileName(result.logs[at].fileBase);
      files[offset].bytes = CertificatePdf(facts, settings);
    });
    for (std::size_t offset = 0; offset < count; ++offset) take(first + offset, files[offset]);
  }
}

}  // namespace velmora

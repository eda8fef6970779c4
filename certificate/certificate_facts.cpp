/*
 * Gathers what a certificate says about an entrant from a check's results, keeps those facts as
 * JSON and reads them back, and draws the PDFs in batches. FactsOf fills the facts for the direct,
 * JSON and drawing routes alike, so they agree. It relies on logs, entries and standings sharing
 * one index. The year and creation time belong to the whole check, so the bulk functions work them
 * out once and pass them in.
 */
#include "certificate/certificate_facts.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "scoring/parallel.h"

namespace velmora {
namespace {

using Json = nlohmann::json;

// The results' time for the PDF's date: the contest's end, else the last QSO.
std::string CreatedUtc(const CheckResult& result) {
  DateTime when = DateTime::Null();
  if (result.options.period.end) {
    // A set end is final: if it has no civil form the result is an empty text, and the QSOs are
    // not consulted.
    when = *result.options.period.end;
  } else {
    for (const CheckEntry& entry : result.entries) {
      for (const LogQso& qso : entry.log.qsos) {
        // The first QSO with a usable time replaces the null start value; after that only a later
        // one does.
        if (qso.time.Civil() && (!when.Civil() || qso.time.days > when.days)) when = qso.time;
      }
    }
  }
  return when.Civil() ? when.Format("%Y-%m-%dT%H:%M:%SZ") : std::string();
}

// The period's start decides, so a contest from 31 December 2025 to 1 January 2026 counts as 2025.
// Without a usable start it is the first datable QSO in entry order, not the earliest one; 0 when
// there is none.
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

// The first tag of that exact name wins; a missing tag gives an empty text.
std::string TagOf(const LogFile& log, std::string_view tag) {
  for (const auto& [name, value] : log.cabrilloTags) {
    if (name == tag) return value;
  }
  return {};
}

// `index` is not range-checked and must be valid in both `logs` and `entries`; `standing` must be
// that same log's.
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
  // Regions and DXCC entities count together: 40 and 25 give 65 multipliers.
  facts.multipliers = log.checkedRegions + log.checkedDxcc;
  facts.language = language;
  facts.createdUtc = created;
  return facts;
}

}  // namespace

// Works out the year and date anew on each call, which may scan all QSOs; for a whole check the
// bulk functions below avoid that.
CertificateFacts CertificateFactsOf(const CheckResult& result, std::size_t index, const Standing& standing,
                                    PageLanguage language) {
  return FactsOf(result, index, standing, language, YearOf(result), CreatedUtc(result));
}

std::string CertificateFactsJson(const CheckResult& result) {
  const std::vector<Standing> standings = StandingsOf(result);
  const std::string created = CreatedUtc(result);
  const int year = YearOf(result);
  Json entrants = Json::array();
  for (std::size_t at = 0; at < result.logs.size(); ++at) {
    // The language here is only a filler: it is not written to the JSON, so whoever reads the
    // facts back chooses it.
    const CertificateFacts facts = FactsOf(result, at, standings[at], PageLanguage::kEnglish, year, created);
    // The results mail tells the claimed score and the verdicts beside them.
    Json outcomes = Json::array();
    // The counts carry no labels, so a reader depends on their positions.
    for (const std::int32_t count : result.logs[at].outcomeCounts) outcomes.push_back(count);
    // A name read in another code page may hold bytes that are not UTF-8:
    // kept as far as it is text rather than refused whole.
    entrants.push_back({{"fileBase", result.logs[at].fileBase},
                        {"claimed", result.logs[at].claimed.score},
                        {"outcomes", outcomes},
                        {"call", facts.call},
                        {"name", facts.name},
                        {"category", facts.category},
                        {"categoryPlace", facts.categoryPlace},
                        {"categoryEntrants", facts.categoryEntrants},
                        {"overallPlace", facts.overallPlace},
                        {"overallEntrants", facts.overallEntrants},
                        {"score", facts.score},
                        {"qsos", facts.qsos},
                        {"multipliers", facts.multipliers},
                        {"year", facts.year},
                        {"created", facts.createdUtc}});
  }
  // The first three arguments are the defaults, given to reach the fourth: the default strict
  // handler would throw on invalid UTF-8.
  return Json{{"certificates", entrants}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

// One entrant's facts as CertificateFactsJson keeps them; nothing for a
// field of another type (no facts rather than wrong ones).
std::optional<CertificateFacts> FactsIn(const Json& entrant) {
  // value() falls back to the default for a missing key but throws on an unconvertible one: no
  // "score" gives 0, while "score": "120" gives nothing at all. The language stays English until
  // the caller sets it.
  try {
    CertificateFacts facts;
    facts.call = entrant.value("call", "");
    facts.name = entrant.value("name", "");
    facts.category = entrant.value("category", "");
    facts.categoryPlace = entrant.value("categoryPlace", 0);
    facts.categoryEntrants = entrant.value("categoryEntrants", 0);
    facts.overallPlace = entrant.value("overallPlace", 0);
    facts.overallEntrants = entrant.value("overallEntrants", 0);
    facts.score = entrant.value("score", 0);
    facts.qsos = entrant.value("qsos", 0);
    facts.multipliers = entrant.value("multipliers", 0);
    facts.year = entrant.value("year", 0);
    facts.createdUtc = entrant.value("created", "");
    return facts;
  } catch (const Json::exception&) {
    return std::nullopt;
  }
}

// The pointer leads into `all`, so `all` must outlive it. A failed parse is not an object and ends
// here as null. contains() has to come before [], which must not be used on a const object for a
// missing key.
const Json* EntrantsIn(const Json& all) {
  if (!all.is_object() || !all.contains("certificates") || !all["certificates"].is_array()) return nullptr;
  return &all["certificates"];
}

}  // namespace

std::optional<CertificateFacts> CertificateFactsIn(std::string_view json, std::string_view fileBase) {
  // With exceptions turned off, malformed text yields a discarded value that EntrantsIn turns
  // down.
  const Json all = Json::parse(json, nullptr, false);
  const Json* entrants = EntrantsIn(all);
  if (entrants == nullptr) return std::nullopt;
  for (const Json& entrant : *entrants) {
    if (!entrant.is_object() || !entrant.contains("fileBase") || entrant["fileBase"] != fileBase) continue;
    // The first match settles it: if its fields are unusable, a later entrant with the same file
    // base is not tried.
    return FactsIn(entrant);
  }
  return std::nullopt;
}

std::vector<NamedCertificateFacts> AllCertificateFacts(std::string_view json) {
  const Json all = Json::parse(json, nullptr, false);
  std::vector<NamedCertificateFacts> named;
  const Json* entrants = EntrantsIn(all);
  if (entrants == nullptr) return named;
  for (const Json& entrant : *entrants) {
    // The type is checked here because get<std::string>() below runs outside FactsIn's try block
    // and would throw.
    if (!entrant.is_object() || !entrant.contains("fileBase") || !entrant["fileBase"].is_string()) continue;
    // An entrant with unusable fields is left out and the rest are kept, so the list can be
    // shorter than the JSON's.
    if (std::optional<CertificateFacts> facts = FactsIn(entrant)) {
      named.push_back({entrant["fileBase"].get<std::string>(), std::move(*facts)});
    }
  }
  return named;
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
    // The last batch takes what remains: 150 logs go as 64, 64 and 22.
    const std::size_t count = std::min(kBatch, result.logs.size() - first);
    files.assign(count, {});
    // Each index writes only its own slot of `files`, so no lock is needed. `languageOf` is called
    // in here too, so it must bear calls from several threads at once.
    ForEachIndex(count, threads, [&](std::size_t offset) {
      const std::size_t at = first + offset;
      const CertificateFacts facts = FactsOf(result, at, standings[at], languageOf(at), year, created);
      files[offset].name = CertificateFileName(result.logs[at].fileBase);
      files[offset].bytes = CertificatePdf(facts, settings);
    });
    // Runs once the batch is drawn. `take` may move the bytes out, since the slots are reset
    // before the next batch.
    for (std::size_t offset = 0; offset < count; ++offset) take(first + offset, files[offset]);
  }
}

}  // namespace velmora

/*
 * Writes the QSOs an entrant may want to look into as JSON and reads them back. FlaggedQsosJson
 * groups them by call and stores the reader's texts in both languages; FlaggedQsosIn and
 * AllFlaggedQsos parse that text and keep one language. Writer and reader share only the key
 * names, so a key changed in FlaggedQsosJson has to change in QsosOf too. Reading is lenient: a
 * field that is absent or of the wrong type becomes an empty string or false.
 */
#include "reports/flagged_qsos.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <unordered_map>

#include "contest/contest_modes.h"
#include "contest/text_encoding.h"
#include "reports/check_output.h"

namespace velmora {
namespace {

using Json = nlohmann::json;

constexpr PageLanguage kLanguages[] = {PageLanguage::kEnglish, PageLanguage::kRussian};

// These codes are keys in the stored JSON, so changing one makes texts already stored unreadable.
const char* CodeOf(PageLanguage language) { return language == PageLanguage::kRussian ? "ru" : "en"; }

// Both languages' words of one text, as {"en": ..., "ru": ...}.
template <typename Words>
Json InBoth(Words words) {
  Json both = Json::object();
  for (const PageLanguage language : kLanguages) both[CodeOf(language)] = words(language);
  return both;
}

// The type is checked before get, which would throw for a value that is not a string.
std::string Text(const Json& object, const char* name) {
  const auto found = object.find(name);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string InLanguage(const Json& object, const char* name, PageLanguage language) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_object()) return {};
  return Text(*found, CodeOf(language));
}

}  // namespace

// The entrant's own call is not in the key, so it tells QSOs apart only within one entrant's list.
std::string FlaggedQsoKey(const CommitteeDecision& qso) {
  return qso.partner + "|" + qso.band + "|" + qso.mode + "|" + qso.time;
}

CommitteeDecision QsoNamed(const std::string& call, const LogQso& qso) {
  CommitteeDecision named;
  named.call = call;
  named.partner = std::string(qso.call);
  // The frequency is preferred, so 1830 kHz gives "1830"; a QSO without one falls back on its
  // band.
  named.band = qso.freqKHz > 0 ? std::to_string(qso.freqKHz) : std::string(qso.band);
  named.mode = CabrilloModeCode(qso.mode);
  named.time = qso.time.Format("%Y-%m-%d %H%M");  // "" for a QSO without a valid time
  return named;
}

namespace {

// The QSO of `log` nearest in time to `qso`, on its band where the log has
// any there: what the committee compares a QSO with that no line matched.
std::optional<std::size_t> NearestQso(const LogFile& log, const LogQso& qso) {
  // Without a valid time there is no distance to measure, so nothing is nearest.
  if (!qso.time.Civil()) return std::nullopt;
  std::optional<std::size_t> nearest;
  bool sameBand = false;
  double gap = 0.0;
  for (std::size_t at = 0; at < log.qsos.size(); ++at) {
    const LogQso& other = log.qsos[at];
    if (!other.time.Civil()) continue;
    const bool onBand = other.band == qso.band;
    const double apart = std::abs(other.time.days - qso.time.days);
    // The band outranks the time. Say the log has another band 1 minute away, then the same band
    // 30 and 10 minutes away: the first is taken, the second replaces it despite the larger gap,
    // and the third wins by being closer. On equal gaps the earlier line stays.
    if (nearest && (sameBand && !onBand)) continue;
    if (nearest && sameBand == onBand && apart >= gap) continue;
    nearest = at;
    sameBand = onBand;
    gap = apart;
  }
  return nearest;
}

}  // namespace

std::string FlaggedQsosJson(const CheckResult& result) {
  // The keys are views of the calls in `result`, which outlives the map. If two logs share a call,
  // emplace keeps the first.
  std::unordered_map<std::string_view, std::size_t> logOfCall;
  for (std::size_t at = 0; at < result.logs.size(); ++at) logOfCall.emplace(result.logs[at].call, at);
  Json entrants = Json::object();
  for (std::size_t index = 0; index < result.logs.size(); ++index) {
    const CheckedLog& log = result.logs[index];
    const std::vector<const QsoNote*> refusals = RefusalsByQso(log);
    Json qsos = Json::array();
    for (std::size_t q = 0; q < log.qsos.size(); ++q) {
      const CheckedQso& judged = log.qsos[q];
      // Points are lost when the QSO does not count or when its outcome carries a penalty.
      const bool lost = !OutcomeCounts(judged.outcome) || OutcomePenalized(judged.outcome);
      // A reported QSO that lost nothing is still listed if the committee decided on it.
      if (!QsoReported(judged) || (!lost && judged.decision < 0)) continue;
      const CommitteeDecision named = QsoNamed(log.call, result.entries[index].log.qsos[q]);
      Json qso = {{"partner", named.partner}, {"band", named.band}, {"mode", named.mode}, {"time", named.time}};
      qso["lostPoints"] = lost;
      qso["outcome"] = InBoth([&](PageLanguage language) {
        return std::string(TextsOf(language).outcomeNames[static_cast<std::size_t>(judged.outcome)]);
      });
      qso["why"] = InBoth([&](PageLanguage language) {
        return WhatDiffers(result, index, q, refusals[q], TextsOf(language));
      });
      qso["line"] = InBoth([&](PageLanguage language) { return QsoLine(result, index, q, language); });
      if (judged.partnerLog >= 0) {
        const auto partner = static_cast<std::size_t>(judged.partnerLog);
        qso["partnerCall"] = result.logs[partner].call;
        qso["partnerLine"] = InBoth([&](PageLanguage language) {
          return QsoLine(result, partner, static_cast<std::size_t>(judged.partnerQso), language);
        });
      } else if (const auto other = logOfCall.find(named.partner); other != logOfCall.end()) {
        // No line was matched, but the partner's log is at hand under the call as logged. Its
        // nearest line is offered instead and marked with partnerNearest, so that it is not taken
        // for a match.
        const LogQso& mine = result.entries[index].log.qsos[q];
        if (const std::optional<std::size_t> nearest = NearestQso(result.entries[other->second].log, mine)) {
          qso["partnerCall"] = result.logs[other->second].call;
          qso["partnerNearest"] = true;
          qso["partnerLine"] = InBoth([&](PageLanguage language) {
            return QsoLine(result, other->second, *nearest, language);
          });
        }
      }
      qsos.push_back(std::move(qso));
    }
    // Entrants with nothing to show get no key, which the readers treat as an empty list.
    if (!qsos.empty()) entrants[log.call] = std::move(qsos);
  }
  // Calls and lines come from other programs' files and may hold bytes
  // that are not UTF-8: shown as U+FFFD rather than refused.
  return Json{{"entrants", std::move(entrants)}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

// `call` comes from the caller because the stored QSOs do not repeat it; it is the key they stand
// under.
std::vector<FlaggedQso> QsosOf(const Json& list, std::string_view call, PageLanguage language) {
  std::vector<FlaggedQso> flagged;
  if (!list.is_array()) return flagged;
  for (const Json& qso : list) {
    if (!qso.is_object()) continue;
    FlaggedQso one;
    one.qso.call = std::string(call);
    one.qso.partner = Text(qso, "partner");
    one.qso.band = Text(qso, "band");
    one.qso.mode = Text(qso, "mode");
    one.qso.time = Text(qso, "time");
    one.outcome = InLanguage(qso, "outcome", language);
    one.why = InLanguage(qso, "why", language);
    one.line = InLanguage(qso, "line", language);
    one.partnerCall = Text(qso, "partnerCall");
    one.partnerLine = InLanguage(qso, "partnerLine", language);
    const auto nearest = qso.find("partnerNearest");
    // Only a real boolean true counts; the type test has to come before get.
    one.partnerNearest = nearest != qso.end() && nearest->is_boolean() && nearest->get<bool>();
    const auto lost = qso.find("lostPoints");
    one.lostPoints = lost != qso.end() && lost->is_boolean() && lost->get<bool>();
    flagged.push_back(std::move(one));
  }
  return flagged;
}

// The pointer leads into `all`, so the caller must keep the parsed document alive while using it.
const Json* EntrantsIn(const Json& all) {
  if (!all.is_object()) return nullptr;
  const auto found = all.find("entrants");
  return found != all.end() && found->is_object() ? &*found : nullptr;
}

}  // namespace

std::vector<FlaggedQso> FlaggedQsosIn(std::string_view json, std::string_view call, PageLanguage language) {
  // With exceptions turned off, bad text parses to a discarded value; that is no object, so
  // EntrantsIn returns null.
  const Json all = Json::parse(json, nullptr, false);
  const Json* entrants = EntrantsIn(all);
  if (entrants == nullptr) return {};
  const auto found = entrants->find(std::string(call));
  return found == entrants->end() ? std::vector<FlaggedQso>() : QsosOf(*found, call, language);
}

std::map<std::string, std::vector<FlaggedQso>> AllFlaggedQsos(std::string_view json, PageLanguage language) {
  const Json all = Json::parse(json, nullptr, false);
  std::map<std::string, std::vector<FlaggedQso>> byCall;
  if (const Json* entrants = EntrantsIn(all)) {
    for (const auto& [call, list] : entrants->items()) byCall[call] = QsosOf(list, call, language);
  }
  return byCall;
}

}  // namespace velmora

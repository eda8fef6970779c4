/*
 * Turns the result of a cross-check into text held in memory: a plain report for one entrant, a
 * CSV table and a JSON document. The report walks an entrant's judged QSOs, pairs each with its
 * refusal note through RefusalsByQso and gets the explanation from WhatDiffers. The code relies on
 * parallel indexes: logs[i] and entries[i] are the same entrant, and QSO q is the same contact in
 * both. Partners and committee decisions are also stored as indexes, where a negative number means
 * there is none. The result is only read, never changed.
 */
#include "reports/check_output.h"

#include <nlohmann/json.hpp>

#include <cassert>
#include <cstdio>

#include "contest/contest_modes.h"
#include "contest/station_info.h"
#include "contest/text_encoding.h"
#include "reports/phrase_words.h"
#include "reports/page_texts.h"
#include "reports/score_output.h"

namespace velmora {
namespace {

using Json = nlohmann::ordered_json;

// This order is the order of the outcome columns in the CSV, in its header as well as its rows,
// and of the counts in the report and the JSON. An outcome left out here would be counted in none
// of them.
constexpr Outcome kAllOutcomes[] = {Outcome::kConfirmed,     Outcome::kBustedCall, Outcome::kBustedExchange,
                                    Outcome::kNotInLog,      Outcome::kPartnersError, Outcome::kUnique,
                                    Outcome::kNotCheckable,  Outcome::kRoundRepeat, Outcome::kRemoved};

// "busted call" -> "bustedCall" or "busted_call".
std::string KeyOf(Outcome outcome, char joint) {
  std::string key;
  bool upper = false;
  for (const char c : std::string_view(OutcomeName(outcome))) {
    if (c == ' ') {
      // A joint of 0 asks for camel case: the space is dropped and the next letter raised.
      if (joint == 0) {
        upper = true;
      } else {
        key += joint;
      }
    } else if (c != '\'') {
      // The arithmetic holds only for 'a' to 'z', so the letter after a space in an outcome's name
      // has to be lower-case. Apostrophes fall through both branches and vanish, as they would not
      // suit a key.
      key += upper ? static_cast<char>(c - 'a' + 'A') : c;
      upper = false;
    }
  }
  return key;
}


}  // namespace

std::string ChangePercentText(std::int32_t claimed, std::int32_t checked) {
  // Nothing can be a percentage of a claim of 0, so this also keeps the division below from
  // dividing by zero.
  if (claimed == 0) return checked == 0 ? "0.0" : "";
  char text[32];
  // Claimed 200 and checked 175 give 100 * (175 - 200) / 200 = "-12.5". The cast makes the
  // subtraction run in double, so scores far apart cannot overflow 32 bits.
  std::snprintf(text, sizeof text, "%.1f", 100.0 * (static_cast<double>(checked) - claimed) / claimed);
  return text;
}

std::string QsoLine(const CheckResult& result, std::size_t log, std::size_t qso, PageLanguage language) {
  return CabrilloOrderLine(result.entries[log].log.qsos[qso], result.logs[log].call, language);
}

// The notes carry no QSO number here; they are matched by order. A negative contestIndex marks a
// refused QSO, and the k-th of these takes the k-th note: {0, -1, 1, -1} gives null, refused[0],
// null, refused[1]. The pointers lead into `log`, which must outlive them and keep its notes
// unmoved.
std::vector<const QsoNote*> RefusalsByQso(const CheckedLog& log) {
  std::vector<const QsoNote*> refusals(log.qsos.size(), nullptr);
  std::size_t next = 0;
  // QSOs beyond the end of contestIndex, and refused ones left when the notes run out, keep their
  // null.
  for (std::size_t q = 0; q < log.qsos.size() && q < log.claimed.contestIndex.size(); ++q) {
    if (log.claimed.contestIndex[q] < 0 && next < log.claimed.refused.size()) refusals[q] = &log.claimed.refused[next++];
  }
  return refusals;
}

namespace {

// Words for the check's own verdict, without any committee decision. `theirs` may be null for most
// outcomes, but a busted exchange and a partner's error read the partner's QSO, so those two need
// it set. `partner` is the call of the log that was matched, while `worked` is the call as this
// entrant logged it; for a busted call the two are set against each other.
std::string CheckVerdictWords(const CheckedQso& judged, const LogQso& mine, const LogQso* theirs,
                              const std::string& own, const std::string& partner, const QsoNote* refusal,
                              const PageTexts& texts) {
  const DifferencePhrases& phrases = texts.differences;
  const std::string_view worked = mine.call;
  switch (judged.outcome) {
    case Outcome::kConfirmed: return {};
    case Outcome::kBustedCall: return FillIn(phrases.bustedCall, {worked, partner});
    case Outcome::kBustedExchange: return FillIn(phrases.bustedExchange, {mine.exchRcvd, partner, theirs->exchSent});
    case Outcome::kNotInLog: return FillIn(phrases.notInLog, {worked});
    case Outcome::kPartnersError:
      // The partner's error is in the call or in the exchange. A wrong call is looked for first,
      // by comparing what the partner logged with this entrant's call; if that agrees, the
      // sentence sets the exchange sent against the one the partner received.
      if (theirs->call != own) return FillIn(phrases.partnersCall, {partner, theirs->call});
      return FillIn(phrases.partnersExchange, {partner, mine.exchSent, theirs->exchRcvd});
    case Outcome::kUnique: return FillIn(phrases.unique, {worked});
    case Outcome::kNotCheckable: return FillIn(phrases.notCheckable, {worked});
    case Outcome::kRoundRepeat: return phrases.roundRepeat;
    case Outcome::kRemoved:
      // A removed QSO with a note is explained by the note, in the language that `texts` belongs
      // to; one without a note gets the phrase for a QSO outside the period.
      return refusal != nullptr ? FillIn(phrases.refused, {NoteWords(*refusal, LanguageOfTexts(texts))})
                                : std::string(phrases.outsidePeriod);
  }
  return {};
}

}  // namespace

// Joins up to two parts: the check's verdict and, if the committee decided on the QSO, its ruling
// with the reason. The partner's QSO and call are looked up first because the verdict's words may
// quote them.
std::string WhatDiffers(const CheckResult& result, std::size_t log, std::size_t q, const QsoNote* refusal,
                        const PageTexts& texts) {
  const DifferencePhrases& phrases = texts.differences;
  const CheckedQso& judged = result.logs[log].qsos[q];
  const LogQso& mine = result.entries[log].log.qsos[q];
  const std::string own = result.logs[log].call;
  const LogQso* theirs = nullptr;
  std::string partner;
  // Without a matched partner `theirs` stays null and `partner` empty.
  if (judged.partnerLog >= 0) {
    const auto other = static_cast<std::size_t>(judged.partnerLog);
    theirs = &result.entries[other].log.qsos[static_cast<std::size_t>(judged.partnerQso)];
    partner = result.logs[other].call;
  }
  std::string decided;
  if (judged.decision >= 0) {
    const CommitteeDecision& decision = result.options.decisions[static_cast<std::size_t>(judged.decision)];
    decided = FillIn(decision.upheld ? phrases.committeeUpheld : phrases.committeeRejected, {decision.reason});
    // A confirmed QSO has no verdict words, so the ruling stands alone instead of following a bare
    // "; ".
    if (judged.outcome == Outcome::kConfirmed) return decided;
  }
  const std::string verdict = CheckVerdictWords(judged, mine, theirs, own, partner, refusal, texts);
  // The ruling comes last, as in "verdict; ruling".
  return decided.empty() ? verdict : verdict + "; " + decided;
}

namespace {

// A CSV cell in UTF-8, like every output: a byte that is no part of UTF-8
// (a call or file name from another program) shows as U+FFFD.
std::string CsvField(const std::string& bytes) {
  // Converted before quoting, so the search and the quoting below work on the very text that is
  // written.
  const std::string text = ToUtf8(bytes, TextEncoding::kUtf8);
  // Only a comma, a quote or a line break would split or garble the cell; other text goes out
  // bare.
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  // A quote inside a quoted cell is doubled: a"b,c becomes "a""b,c".
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

std::string ReportFileName(const CheckedLog& log) { return log.fileBase + ".ubn"; }

std::string EntrantReport(const CheckResult& result, std::size_t index) {
  // The assertion is gone when NDEBUG is defined, so callers have to keep the index in range
  // themselves.
  assert(index < result.logs.size() && index < result.entries.size());
  const CheckedLog& log = result.logs[index];
  const CheckOptions& options = result.options;
  std::string text = "VELMORA cross-check of " + log.call + " (" + log.file + ")\n\n";
  text += "Claimed score: " + std::to_string(log.claimed.score) + "\n";
  text += "Checked score: " + std::to_string(log.checkedScore) + " (" + ChangePercentText(log.claimed.score, log.checkedScore) +
          " %)\n";
  text += "QSOs: " + std::to_string(log.claimed.counted) + " claimed, " + std::to_string(log.checkedQsos) +
          " checked; points " + std::to_string(log.checkedPoints) + " after " + std::to_string(log.penalties) +
          " for penalties; multipliers " + std::to_string(log.checkedRegions) + " regions + " +
          std::to_string(log.checkedDxcc) + " DXCC\n";
  // A positive offset means the log's clock ran ahead. The sign is put into words, hence the
  // absolute value: -60 reads "60 minutes behind".
  if (log.clockOffsetMinutes != 0) {
    text += "Clock: the log's times are " + std::to_string(std::abs(log.clockOffsetMinutes)) + " minutes " +
            (log.clockOffsetMinutes > 0 ? "ahead of" : "behind") + " the other logs'; corrected, not penalized\n";
  }
  text += "Rules: QSOs match within " + std::to_string(options.windowMinutes) + " minutes; a penalty is " +
          std::to_string(options.penalty) + " times the QSO's points; clocks " +
          std::to_string(options.clockMinutes) +
          " minutes or more off are corrected when at least three QSOs checked against other logs agree on the "
          "offset and they are at least half of those checked\n\n";
  for (const Outcome outcome : kAllOutcomes) {
    const std::int32_t count = log.outcomeCounts[static_cast<std::size_t>(outcome)];
    // Outcomes that did not occur are left out here, whereas the CSV and the JSON write their
    // zeros.
    if (count > 0) text += std::string(OutcomeName(outcome)) + ": " + std::to_string(count) + "\n";
  }
  bool headed = false;
  const std::vector<const QsoNote*> refusals = RefusalsByQso(log);
  for (std::size_t q = 0; q < log.qsos.size(); ++q) {
    const CheckedQso& judged = log.qsos[q];
    if (!QsoReported(judged)) continue;
    // The heading waits for the first flagged QSO, so a log without any gets no empty section.
    if (!headed) {
      text += "\nFlagged QSOs:\n";
      headed = true;
    }
    text += "\n" + QsoLine(result, index, q) + "\n  " + OutcomeName(judged.outcome);
    // The report is in English throughout, and `refusals` shares its index with log.qsos.
    text += ": " + WhatDiffers(result, index, q, refusals[q], TextsOf(PageLanguage::kEnglish));
    text += "\n";
    // The matched line of the partner goes right below, so both sides can be compared.
    if (judged.partnerLog >= 0) {
      const auto partner = static_cast<std::size_t>(judged.partnerLog);
      text += "  " + result.logs[partner].call + ": " +
              QsoLine(result, partner, static_cast<std::size_t>(judged.partnerQso)) + "\n";
    }
  }
  return text;
}

// The header is written by hand, so each row has to follow its order: three texts, eleven numbers,
// the change, the clock offset, then the outcomes. A column added to one must be added to the
// other at the same place.
std::string ResultsCsv(const CheckResult& result) {
  std::string csv =
      "call,category,file,claimed_qsos,claimed_points,claimed_regions,claimed_dxcc,claimed_score,checked_qsos,"
      "checked_points,penalties,checked_regions,checked_dxcc,checked_score,change_percent,clock_offset_minutes";
  for (const Outcome outcome : kAllOutcomes) csv += "," + KeyOf(outcome, '_');
  csv += "\n";
  for (const CheckedLog& log : result.logs) {
    const SummaryRow& total = log.claimed.summary.total;
    csv += CsvField(log.call) + "," + CsvField(log.category) + "," + CsvField(log.file);
    // The braces bring the values to one type, as the list needs, and would not compile if a value
    // could be cut short.
    for (const std::int64_t value : {std::int64_t{total.qsos}, std::int64_t{total.points}, std::int64_t{total.regions},
                                     std::int64_t{total.dxcc}, std::int64_t{log.claimed.score},
                                     std::int64_t{log.checkedQsos}, std::int64_t{log.checkedPoints},
                                     std::int64_t{log.penalties}, std::int64_t{log.checkedRegions},
                                     std::int64_t{log.checkedDxcc}, std::int64_t{log.checkedScore}}) {
      csv += "," + std::to_string(value);
    }
    // The change can be empty, which leaves an empty cell and keeps the later columns in place.
    csv += "," + ChangePercentText(log.claimed.score, log.checkedScore) + "," + std::to_string(log.clockOffsetMinutes);
    for (const Outcome outcome : kAllOutcomes) {
      csv += "," + std::to_string(log.outcomeCounts[static_cast<std::size_t>(outcome)]);
    }
    csv += "\n";
  }
  return csv;
}

std::string ResultsJson(const CheckResult& result) {
  // The ordered variant of the library's JSON type keeps keys as inserted, so the order of these
  // statements is the order in the output.
  Json json;
  json["rules"] = {{"windowMinutes", result.options.windowMinutes},
                   {"penalty", result.options.penalty},
                   {"clockMinutes", result.options.clockMinutes}};
  json["entrants"] = Json::array();
  for (const CheckedLog& log : result.logs) {
    const SummaryRow& total = log.claimed.summary.total;
    Json entrant;
    entrant["call"] = log.call;
    entrant["category"] = log.category;
    entrant["file"] = log.file;
    entrant["report"] = ReportFileName(log);
    entrant["claimed"] = {{"qsos", total.qsos},       {"points", total.points}, {"regions", total.regions},
                          {"dxcc", total.dxcc},       {"score", log.claimed.score}};
    entrant["checked"] = {{"qsos", log.checkedQsos},        {"points", log.checkedPoints},
                          {"penalties", log.penalties},     {"regions", log.checkedRegions},
                          {"dxcc", log.checkedDxcc},        {"score", log.checkedScore}};
    entrant["clockOffsetMinutes"] = log.clockOffsetMinutes;
    Json outcomes;
    for (const Outcome outcome : kAllOutcomes) {
      outcomes[KeyOf(outcome, 0)] = log.outcomeCounts[static_cast<std::size_t>(outcome)];
    }
    entrant["outcomes"] = outcomes;
    json["entrants"].push_back(entrant);
  }
  // Starts as an array so that the key holds [] and not null when every log was checked.
  Json notChecked = Json::array();
  for (const NotChecked& log : result.problems) notChecked.push_back(NotCheckedWords(log, PageLanguage::kEnglish));
  json["notChecked"] = notChecked;
  // The key appears only when the check was given decisions.
  if (!result.options.decisions.empty()) {
    Json decisions = Json::array();
    for (std::size_t d = 0; d < result.options.decisions.size(); ++d) {
      const CommitteeDecision& decision = result.options.decisions[d];
      Json one = {{"call", decision.call},   {"partner", decision.partner}, {"band", decision.band},
                  {"mode", decision.mode},   {"time", decision.time},
                  {"decision", decision.upheld ? "upheld" : "rejected"}, {"reason", decision.reason}};
      one["applied"] = true;
      // A decision counts as applied unless its index is among the unused ones.
      for (const CheckResult::UnusedDecision& unused : result.unusedDecisions) {
        if (unused.decision == d) one["applied"] = false;
      }
      decisions.push_back(one);
    }
    json["committeeDecisions"] = decisions;
  }
  // Calls, categories and file names come from other programs' files and
  // may hold bytes that are not UTF-8: shown as U+FFFD rather than refused.
  return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string NotCheckedWords(const NotChecked& log, PageLanguage language) {
  const bool russian = language == PageLanguage::kRussian;
  return log.file + ": " + (log.notALog ? (russian ? "не отчёт: " : "not a log: ") : "") + Words(log.why, language);
}

}  // namespace velmora

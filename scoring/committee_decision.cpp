/*
 * Turns the bytes of a decisions CSV into checked records and back into rows, and matches a record
 * to a logged QSO. A file the CSV reader refuses, an empty one or a wrong header ends the reading
 * with a single error. After that each row is judged by itself, so one pass names the faults of
 * the whole file while good rows are still returned; a caller has to look at `errors` as well as
 * `decisions`. Row check, duplicate search and QSO match all take bands through BandOf, so that
 * kHz and metres can meet.
 */
#include "scoring/committee_decision.h"

#include <charconv>
#include <map>
#include <tuple>

#include "contest/ascii.h"
#include "contest/contest_modes.h"
#include "contest/date_time.h"
#include "contest/text_encoding.h"
#include "logs/csv_rows.h"
#include "logs/qso_fields.h"

namespace velmora {
namespace {

// The order matters: field(0) to field(6) below read a row by these positions. The names stay in
// lower case because a header cell is lowered before it is compared. The error texts and
// CommitteeDecisionsHeader spell the list out again, so they change together with it.
constexpr std::string_view kColumns[] = {"call", "partner", "band", "mode", "time", "decision", "reason"};
constexpr std::size_t kReasonLimit = 2000;

// A frequency in kHz: a band in metres is never that long.
bool IsKHz(std::string_view band) { return AllDigits(band) && band.size() >= 4; }

// Brings either spelling to the form LogQso::band is compared in: "160M" gives "160", while four
// digits or more are looked up as a frequency.
std::string BandOf(std::string_view band) {
  if (IsKHz(band)) {
    // Stays 0 if the digits overflow 64 bits, since from_chars then leaves its target untouched;
    // the lookup is made with 0.
    std::int64_t kHz = 0;
    std::from_chars(band.data(), band.data() + band.size(), kHz);
    return BandOfFrequency(kHz);
  }
  std::string metres = AsciiLower(band);
  // "70cm" keeps its unit, as a bare "70" would read as metres; a lone "m" is kept rather than cut
  // to nothing.
  if (metres.size() > 1 && metres.back() == 'm' && !metres.ends_with("cm")) metres.pop_back();
  return metres;
}

// Expects upper case, so the row reader raises the text first. Tests length and characters, not
// whether the parts form a real call.
bool IsCall(std::string_view call) {
  if (call.empty() || call.size() > 20) return false;
  for (const char c : call) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/';
    if (!ok) return false;
  }
  return true;
}

bool IsModeCode(std::string_view code) {
  for (const std::string_view known : {"CW", "PH", "DG", "RY", "FM", "PS", "PM", "PO"}) {
    if (code == known) return true;
  }
  return false;
}

// "2026-03-07 0812", a real minute of a real day.
bool IsMinute(std::string_view time) {
  if (time.size() != 15 || time[4] != '-' || time[7] != '-' || time[10] != ' ') return false;
  // Gives -1 unless digits fill the whole slice: "8:" stops at the colon, and the range checks
  // below then refuse the -1.
  const auto number = [&](std::size_t at, std::size_t length) {
    int value = 0;
    const auto [end, error] = std::from_chars(time.data() + at, time.data() + at + length, value);
    return error == std::errc() && end == time.data() + at + length ? value : -1;
  };
  const int year = number(0, 4), month = number(5, 2), day = number(8, 2), hour = number(11, 2),
            minute = number(13, 2);
  if (year < 1900 || month < 1 || day < 1 || hour < 0 || minute < 0 || hour > 23 || minute > 59) return false;
  // The round trip catches what the ranges let through: 2026-02-30 cannot come back as the same
  // text, nor can an hour "-0", which parses as 0.
  return DateTime::FromCivil(year, month, day, hour, minute, 0).Format("%Y-%m-%d %H%M") == time;
}

}  // namespace

CommitteeDecisions ReadCommitteeDecisions(std::string_view bytes) {
  CommitteeDecisions result;
  const CsvRows rows = ReadCsvRows(bytes);
  if (!rows.error.empty()) {
    result.errors.push_back("line " + std::to_string(rows.errorLine) + ": " + rows.error);
    return result;
  }
  if (rows.rows.empty()) {
    result.errors.push_back("line 1: the file is empty: its first line names the columns "
                            "call,partner,band,mode,time,decision,reason");
    return result;
  }
  const CsvRow& header = rows.rows.front();
  bool headerRight = header.fields.size() == std::size(kColumns);
  for (std::size_t at = 0; headerRight && at < header.fields.size(); ++at) {
    headerRight = AsciiLower(Trimmed(header.fields[at], " \t")) == kColumns[at];
  }
  if (!headerRight) {
    result.errors.push_back("line " + std::to_string(header.line) +
                            ": the first line must name the columns call,partner,band,mode,time,decision,reason");
    return result;
  }
  // Call, partner, band, mode and time of each accepted row, with the line it stood on.
  std::map<std::tuple<std::string, std::string, std::string, std::string, std::string>, std::size_t> seen;
  for (std::size_t r = 1; r < rows.rows.size(); ++r) {
    const CsvRow& row = rows.rows[r];
    const std::string where = "line " + std::to_string(row.line) + ": ";
    // Has to come before `field`, which indexes the row without a bounds check.
    if (row.fields.size() != std::size(kColumns)) {
      result.errors.push_back(where + std::to_string(row.fields.size()) +
                              " columns where 7 are needed: call,partner,band,mode,time,decision,reason "
                              "(quote a reason that holds a comma)");
      continue;
    }
    const auto field = [&](std::size_t at) { return std::string(Trimmed(row.fields[at], " \t")); };
    CommitteeDecision decision;
    decision.call = AsciiUpper(field(0));
    decision.partner = AsciiUpper(field(1));
    decision.band = AsciiLower(field(2));
    decision.mode = AsciiUpper(field(3));
    decision.time = field(4);
    const std::string verdict = AsciiLower(field(5));
    decision.reason = field(6);
    decision.line = row.line;
    std::vector<std::string> faults;
    if (!IsCall(decision.call)) faults.push_back("the call \"" + field(0) + "\" is no call sign");
    if (!IsCall(decision.partner)) faults.push_back("the partner \"" + field(1) + "\" is no call sign");
    // A frequency passes if BandOf finds a band for it; anything else must come out as digits
    // ("160m" as "160") or end in "cm".
    if (BandOf(decision.band).empty() || (!IsKHz(decision.band) && !AllDigits(BandOf(decision.band)) &&
                                          !BandOf(decision.band).ends_with("cm"))) {
      faults.push_back("the band \"" + field(2) + "\" is neither a frequency in kHz (1830) nor metres (160)");
    }
    if (!IsModeCode(decision.mode)) faults.push_back("the mode \"" + field(3) + "\" is no Cabrillo code (CW, PH, DG, ...)");
    if (!IsMinute(decision.time)) {
      faults.push_back("the time \"" + field(4) + "\" is not a UTC time written YYYY-MM-DD HHMM");
    }
    if (verdict == "upheld") {
      decision.upheld = true;
    } else if (verdict != "rejected") {
      faults.push_back("the decision \"" + field(5) + "\" is neither upheld nor rejected");
    }
    if (decision.reason.empty()) {
      // A quoted CSV field may span lines, so line breaks are looked for here. The limit counts
      // bytes, so Cyrillic text reaches it at about half as many letters.
      faults.push_back("the reason is empty: the entrant reads it, so say why");
    } else if (!IsValidUtf8(decision.reason) || decision.reason.find_first_of("\r\n") != std::string::npos ||
               decision.reason.size() > kReasonLimit) {
      faults.push_back("the reason must be one line of UTF-8 text of at most 2000 bytes");
    }
    // Rows with faults are not remembered, so a later correct row for the same QSO is accepted.
    // The key holds BandOf's result: if 1830 kHz lies in band "160", rows giving "1830" and "160m"
    // collide. A third row still names the first one's line, because emplace keeps the old entry.
    if (faults.empty()) {
      const auto key = std::make_tuple(decision.call, decision.partner, BandOf(decision.band), decision.mode,
                                       decision.time);
      const auto [found, fresh] = seen.emplace(key, row.line);
      if (!fresh) faults.push_back("the same QSO is decided on line " + std::to_string(found->second) + " already");
    }
    for (const std::string& fault : faults) result.errors.push_back(where + fault);
    if (faults.empty()) result.decisions.push_back(std::move(decision));
  }
  return result;
}

// Does not look at decision.call: the caller must already have picked that entrant's log. Seconds
// of the logged time are ignored, and the mode may be given by its 2.0 or its 3.0 code.
bool DecisionNamesQso(const CommitteeDecision& decision, const LogQso& qso) {
  if (qso.call != decision.partner) return false;
  if (BandOf(decision.band) != qso.band) return false;
  if (decision.mode != CabrilloModeCode(qso.mode) && decision.mode != Cabrillo3ModeCode(qso.mode)) return false;
  return qso.time.Format("%Y-%m-%d %H%M") == decision.time;
}

std::string CommitteeDecisionsHeader() { return "call,partner,band,mode,time,decision,reason\r\n"; }

// The reason is quoted even when it needs no quotes, and quotes inside it are doubled: say "no" is
// written as "say ""no""".
std::string CommitteeDecisionRow(const CommitteeDecision& decision) {
  std::string reason = "\"";
  for (const char c : decision.reason) {
    reason += c;
    if (c == '"') reason += '"';
  }
  reason += '"';
  return decision.call + "," + decision.partner + "," + decision.band + "," + decision.mode + "," + decision.time +
         "," + (decision.upheld ? "upheld" : "rejected") + "," + reason + "\r\n";
}

}  // namespace velmora

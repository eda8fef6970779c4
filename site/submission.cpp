#include "site/submission.h"

#include <algorithm>

#include "codec/sha256.h"
#include "contest/ascii.h"
#include "contest/callsign.h"
#include "contest/contest_name.h"
#include "contest/entry_categories.h"
#include "contest/station_info.h"
#include "contest/text_encoding.h"
#include "logs/log_file.h"
#include "logs/not_a_log.h"
#include "reports/phrase_words.h"
#include "reports/score_output.h"
#include "scoring/entry.h"
#include "scoring/score.h"
#include "store/entry_export.h"

namespace velmora {
namespace {

// A header tag's value, or "".
std::string TagValue(const LogFile& log, std::string_view tag) {
  for (const auto& [name, value] : log.cabrilloTags) {
    if (name == tag) return value;
  }
  return "";
}

// The lines of a file, found once: a note shows its QSO's own line, and a
// log of thousands of notes must not look for each line from the start.
class FileLines {
 public:
  explicit FileLines(std::string_view bytes) : bytes_(bytes) {
    starts_.push_back(0);
    for (std::size_t at = bytes.find('\n'); at != std::string_view::npos; at = bytes.find('\n', at + 1)) {
      starts_.push_back(at + 1);
    }
  }

  // Line `number` (from 1) without its line end, cut to the reports'
  // longest line; "" past the end.
  std::string Line(std::uint32_t number) const {
    if (number == 0 || number > starts_.size()) return "";
    const std::size_t start = starts_[number - 1];
    std::string_view line = bytes_.substr(start, bytes_.find('\n', start) - start);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return std::string(line.substr(0, kLongestOrderLine));
  }

 private:
  std::string_view bytes_;
  std::vector<std::size_t> starts_;
};

// The line a note shows: the file's own for a Cabrillo line, else the QSO in Cabrillo's order.
std::string ShownLine(const LogFile& log, const FileLines& lines, std::int32_t qso, const std::string& own) {
  if (qso < 0 || static_cast<std::size_t>(qso) >= log.qsos.size()) return "";
  const LogQso& record = log.qsos[static_cast<std::size_t>(qso)];
  if (record.onLine) return lines.Line(record.number);
  std::string line = CabrilloOrderLine(record, own);
  // CabrilloOrderLine starts with where it is; the note says that already.
  const std::string where = WhereWords(record.onLine, record.number, PageLanguage::kEnglish);
  if (line.starts_with(where)) line.erase(0, std::min(line.size(), line.find_first_not_of(' ', where.size())));
  return line;
}

// The first and last time of the log's QSOs that have one, as "YYYY-MM-DD HH:MM".
std::pair<std::string, std::string> QsoTimeSpan(const LogFile& log) {
  const DateTime* first = nullptr;
  const DateTime* last = nullptr;
  for (const LogQso& qso : log.qsos) {
    if (qso.time.status != DateTimeStatus::kValid) continue;
    if (first == nullptr || qso.time.days < first->days) first = &qso.time;
    if (last == nullptr || qso.time.days > last->days) last = &qso.time;
  }
  if (first == nullptr) return {};
  return {first->Format("%Y-%m-%d %H:%M"), last->Format("%Y-%m-%d %H:%M")};
}

// The form's station fields: one line of printable UTF-8 each, as they go
// into the entry's header lines.
void CheckFields(const Submission& submission, std::vector<SubmissionError>* errors) {
  const std::pair<FormField, const std::string*> fields[] = {
      {FormField::kCall, &submission.call},   {FormField::kCategory, &submission.category},
      {FormField::kName, &submission.name},   {FormField::kEmail, &submission.email},
      {FormField::kClub, &submission.club},   {FormField::kOperators, &submission.operators}};
  for (const auto& [field, value] : fields) {
    if (value->size() > kLongestField) {
      errors->push_back({Refusal::kFieldTooLong, {"", std::to_string(kLongestField)}, field});
    } else if (!IsValidUtf8(*value)) {
      errors->push_back({Refusal::kFieldNotUtf8, {}, field});
    } else if (std::any_of(value->begin(), value->end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
      errors->push_back({Refusal::kFieldControl, {}, field});
    }
  }
}

// What the entry holds (the log's bytes and the form's fields), each text
// length-prefixed so no two different forms give one key. Not the file's
// name nor whether it was pasted: the same log sent again either way is a
// retry, not a new version.
std::string FormKey(std::string_view log, const Submission& submission) {
  std::string joined;
  for (std::string_view part : {log, std::string_view(submission.call),
                                std::string_view(submission.category), std::string_view(submission.name),
                                std::string_view(submission.email), std::string_view(submission.club),
                                std::string_view(submission.operators)}) {
    joined += std::to_string(part.size());
    joined += ':';
    joined += part;
  }
  return Sha256Hex(joined);
}

void AddWarnings(const ScoreReport& report, const LogFile& log, const FileLines& lines, SubmissionCheck* check) {
  auto add = [&](const std::vector<QsoNote>& notes, NoteKind kind) {
    for (const QsoNote& note : notes) {
      check->warnings.push_back({kind, note.where, note.call, note.what, ShownLine(log, lines, note.qso, report.call)});
    }
  };
  add(report.refused, NoteKind::kNotCounted);
  for (const RoundRepeat& repeat : report.repeats) {
    check->warnings.push_back({NoteKind::kRoundRepeat, repeat.second, repeat.call, {},
                               ShownLine(log, lines, repeat.secondQso, report.call), repeat.band, repeat.mode,
                               repeat.first});
  }
  add(report.outsidePeriod, NoteKind::kOutsidePeriod);
  add(report.invalidExchanges, NoteKind::kExchange);
  add(report.unlikeCallsigns, NoteKind::kUnlikeCall);
  add(report.regionNotes, NoteKind::kPortableCall);
  add(report.readNotes, NoteKind::kReadNote);
  for (const Phrase& warning : report.warnings) check->warnings.push_back({NoteKind::kFile, {}, "", {warning}});
}

}  // namespace

SubmissionCheck CheckSubmission(const Submission& submission, const ContestRules& rules) {
  SubmissionCheck check;
  CheckFields(submission, &check.errors);
  if (!submission.file.empty() && !submission.pasted.empty()) {
    check.errors.push_back({Refusal::kFileAndPaste});
    return check;
  }
  const std::string& bytes = submission.file.empty() ? submission.pasted : submission.file;
  if (bytes.empty()) {
    check.errors.push_back({Refusal::kNoLog});
    return check;
  }
  if (bytes.size() > rules.sizeLimit) {
    check.errors.push_back({Refusal::kTooLarge, {std::to_string(bytes.size()), std::to_string(rules.sizeLimit)}});
    return check;
  }
  const LogFile log = ReadLog(bytes, {.digitalMode = rules.digitalMode, .encoding = TextEncoding::kCp1251});
  if (log.format == LogFormat::kUnknown) {
    check.errors.push_back({Refusal::kNotALog, {}, FormField::kCall, log.error});
    return check;
  }
  // A log saved as UTF-16 is read, and shown and kept, as the UTF-8 it says.
  const std::optional<std::string> decoded = DecodedUtf16(bytes);
  const std::string_view text = decoded ? std::string_view(*decoded) : std::string_view(bytes);
  check.format = FormatName(log.format);
  const bool cabrillo = log.format == LogFormat::kCabrillo;

  ScoreOptions options;
  options.call = log.ownCall.empty() ? NormalCall(submission.call) : "";
  options.period = rules.period;
  options.superCheck = rules.superCheck;
  ScoredLog scored = ScoreLog(log, rules.countries, options);
  const ScoreReport& report = scored.report;
  check.call = NormalCall(report.call);
  check.qsos = report.qsos;
  check.claimedScore = report.score;
  check.summaryText = report.summaryText;
  if (rules.reportText) check.reportText = ScoreText(report);
  if (rules.reportJson) check.reportJson = ScoreJson(report);
  AddWarnings(report, log, FileLines(text), &check);

  if (check.call.empty()) {
    check.errors.push_back({cabrillo ? Refusal::kNoCallInHeader : Refusal::kNoCall});
  } else if (!LooksLikeCallsign(check.call)) {
    check.errors.push_back({Refusal::kNotACallsign, {check.call}});
  }
  if (report.counted <= report.outsidePeriod.size()) {
    // The period and the log's own span: a wrong log, or a robot set to the wrong dates.
    auto minute = [](const std::optional<DateTime>& time) { return time ? time->Format("%Y-%m-%d %H:%M") : "-"; };
    const auto [firstQso, lastQso] = QsoTimeSpan(log);
    if (firstQso.empty()) {
      check.errors.push_back({Refusal::kNoQsoInPeriod, {minute(rules.period.start), minute(rules.period.end)}});
    } else {
      check.errors.push_back({Refusal::kNoQsoInPeriodDated,
                              {minute(rules.period.start), minute(rules.period.end), firstQso, lastQso}});
    }
  }
  check.category = TagValue(log, "CATEGORY");
  if (check.category.empty()) check.category = TagValue(log, "X-VELMORA-CATEGORY");
  if (check.category.empty()) check.category = submission.category;
  if (check.category.empty()) {
    check.errors.push_back({Refusal::kNoCategory});
  } else if (const std::optional<std::string> known = EntryCategoryOf(check.category)) {
    check.category = *known;
  } else {
    check.errors.push_back({Refusal::kUnknownCategory, {check.category}});
  }
  check.email = Trimmed(submission.email, kSpaceAndTab);
  if (check.email.empty() && cabrillo) check.email = Trimmed(TagValue(log, "EMAIL"), kSpaceAndTab);
  if (cabrillo) {
    check.header = log.cabrilloTags;
  } else {
    check.header = {{"CALLSIGN", check.call},       {"CATEGORY", check.category},
                    {"NAME", submission.name},      {"EMAIL", submission.email},
                    {"CLUB", submission.club},      {"OPERATORS", submission.operators.empty() ? check.call : submission.operators}};
  }
  if (!check.Accepted()) return check;

  StoredEntry& facts = check.entry.facts;
  facts.call = check.call;
  facts.category = check.category;
  facts.qsos = static_cast<std::int32_t>(std::min<std::size_t>(check.qsos, INT32_MAX));
  facts.claimedScore = report.score;
  facts.sha256 = Sha256Hex(bytes);
  facts.fileName = submission.fileName;
  facts.logFormat = check.format;
  facts.warnings = static_cast<std::int32_t>(std::min<std::size_t>(check.warnings.size(), INT32_MAX));
  facts.email = check.email;
  check.entry.original = bytes;
  check.entry.formKey = FormKey(bytes, submission);
  if (cabrillo) {
    // The committee checks the log as it came, with the category the form
    // gave where its header named none.
    const bool headerCategory = !TagValue(log, "CATEGORY").empty() || !TagValue(log, "X-VELMORA-CATEGORY").empty();
    check.entry.cabrillo = headerCategory ? std::string(text) : WithCategory(text, check.category);
  } else {
    StationInfo station;
    station.Callsign = check.call;
    station.Category = check.category;
    station.Name = submission.name;
    station.Email = submission.email;
    station.Club = submission.club;
    station.Operators = submission.operators.empty() ? check.call : submission.operators;
    station.Contest = std::string(kContestName);
    check.entry.cabrillo = ComposeEntry(station, scored, 2, rules.createdBy);
  }
  return check;
}

}  // namespace velmora

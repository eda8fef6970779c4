/*
 * Writes a score report as plain text and as JSON, and lays out a single QSO as a Cabrillo-like
 * line for reports. ScoreText and ScoreJson read the same ScoreReport and take their sentences
 * from Words, NoteWords and WhereWords, in English. The text groups refusals and cuts long lists
 * short, while the JSON lists every note in the file's order of the report. CabrilloOrderLine
 * stands apart from both and takes its language from the caller. The functions keep no state
 * between calls.
 */
#include "reports/score_output.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "contest/cabrillo.h"
#include "contest/contest_modes.h"
#include "contest/text_format.h"
#include "reports/phrase_words.h"

namespace velmora {
namespace {

using Json = nlohmann::ordered_json;

// Serves the rows of the bands and the total alike, so both have the same keys. The ordered JSON
// type keeps keys in the order they are set here, which is the order a reader of the file sees.
Json RowJson(const SummaryRow& row) {
  Json json;
  json["band"] = row.band;
  json["qsos"] = row.qsos;
  json["points"] = row.points;
  json["regions"] = row.regions;
  json["dxcc"] = row.dxcc;
  json["bpsk31"] = row.Column(ModeColumn::kBpsk31);
  json["bpsk63"] = row.Column(ModeColumn::kBpsk63);
  json["bpsk125"] = row.Column(ModeColumn::kBpsk125);
  json["cw"] = row.Column(ModeColumn::kCw);
  json["ssb"] = row.Column(ModeColumn::kSsb);
  return json;
}

// The text and JSON reports have one language, so programs that read them need not expect
// translated words.
constexpr PageLanguage kEnglish = PageLanguage::kEnglish;

// The key names the field that holds the note's words: "reason" for refusals, "what" for the other
// lists. An empty list gives an empty array, not a missing field.
Json NotesJson(const std::vector<QsoNote>& notes, const char* key) {
  Json list = Json::array();
  for (const QsoNote& note : notes) {
    // The library reads a braced list of pairs that each start with a string as an object, so this
    // adds one object per note.
    list.push_back({{"where", WhereWords(note.where, kEnglish)}, {"call", note.call}, {key, NoteWords(note, kEnglish)}});
  }
  return list;
}

// Every note, or the first `limit` of them and how many more.
void AppendNotes(std::string& text, const char* title, const std::vector<QsoNote>& notes,
                 std::size_t limit = SIZE_MAX) {
  // A list without notes leaves no title behind, so the report names only what was found.
  if (notes.empty()) return;
  text.append("\n").append(title).append(" (").append(std::to_string(notes.size())).append("):\n");
  for (std::size_t at = 0; at < notes.size() && at < limit; ++at) {
    const QsoNote& note = notes[at];
    text.append("  ").append(WhereWords(note.where, kEnglish)).append("  ");
    text.append(note.call.empty() ? "(no call)" : note.call);
    text.append("  ").append(NoteWords(note, kEnglish)).append("\n");
  }
  // The title gives the full count, and this line accounts for the rest: 25 notes with a limit of
  // 10 show ten lines and "... and 15 more". With the default limit it never appears.
  if (notes.size() > limit) {
    text.append("  ... and ").append(std::to_string(notes.size() - limit)).append(" more (--json lists them all)\n");
  }
}

// Hints are many in a log of new calls: the first ones give the idea.
constexpr std::size_t kHintsShown = 10;

// Refusals grouped by their reason, the most common first, each with its
// count and its first lines: a logger that records a mode the contest does
// not have can bring hundreds of refusals of one kind.
void AppendRefusals(std::string& text, const std::vector<QsoNote>& refused) {
  if (refused.empty()) return;
  constexpr std::size_t kLinesShown = 10;
  // A vector with a linear search, not a map, since the order of first appearance decides between
  // groups of equal size. The notes are pointers into `refused`, which outlives this call.
  std::vector<std::pair<std::string, std::vector<const QsoNote*>>> groups;  // in order of first appearance
  for (const QsoNote& note : refused) {
    // The finished sentence is the key, values included, so the same phrase with two different
    // modes in it makes two groups.
    std::string reason = NoteWords(note, kEnglish);
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == reason; });
    // The insertion may move the vector's storage, so the iterator it returns replaces the old one
    // before the next line uses it.
    if (group == groups.end()) group = groups.insert(groups.end(), {std::move(reason), {}});
    group->second.push_back(&note);
  }
  // Stable, so reasons with equally many refusals stay in the order in which they first appeared.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
  text.append("\nRefused (").append(std::to_string(refused.size())).append("):\n");
  for (const auto& [reason, notes] : groups) {
    text.append("  ").append(reason).append(": ").append(std::to_string(notes.size())).append("\n");
    for (std::size_t at = 0; at < notes.size() && at < kLinesShown; ++at) {
      text.append("    ").append(WhereWords(notes[at]->where, kEnglish)).append("  ");
      text.append(notes[at]->call.empty() ? "(no call)" : notes[at]->call).append("\n");
    }
    if (notes.size() > kLinesShown) {
      text.append("    ... and ").append(std::to_string(notes.size() - kLinesShown));
      text.append(" more (--json lists them all)\n");
    }
  }
}

}  // namespace

std::string CabrilloOrderLine(const LogQso& line, std::string_view ownCall, PageLanguage language) {
  std::string text;
  // Padded by characters, as a Russian "строка" has two bytes a letter.
  std::string where = WhereWords(line.onLine, line.number, language);
  std::size_t letters = 0;
  for (const char c : where) letters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  // The test comes before the subtraction because the type is unsigned: for "record 1234", with 11
  // letters, 9 - 11 would wrap round to a huge count of spaces.
  text += where + std::string(letters < 9 ? 9 - letters : 0, ' ') + " ";
  text += CabrilloQsoText({.freqKHz = line.freqKHz, .modeCode = CabrilloModeCode(line.mode), .time = line.time,
                           .ownCall = ownCall, .rstSent = line.rstSent, .exchSent = line.exchSent, .call = line.call,
                           .rstRcvd = line.rstRcvd, .exchRcvd = line.exchRcvd},
                          kReportColumns);
  // A report line stays short whatever a hostile log puts in its fields.
  if (text.size() > kLongestOrderLine) text.resize(kLongestOrderLine);
  return text;
}

std::string ScoreText(const ScoreReport& report) {
  // The summary may have CR LF line ends, while the lines added below end in LF; this gives the
  // text one kind throughout.
  std::string text = ReplaceAll(report.summaryText, "\r\n", "\n");
  text.append("\n\nScore without round repeats: ").append(std::to_string(report.scoreWithoutRepeats)).append("\n");
  text.append("QSOs in the file: ").append(std::to_string(report.qsos));
  text.append(", counted: ").append(std::to_string(report.counted));
  // Mentioned only when there are such lines, unlike the two counts before it, which are shown
  // even at zero.
  if (report.xQsos > 0) text.append(", X-QSO lines left out: ").append(std::to_string(report.xQsos));
  text.append("\n");
  AppendRefusals(text, report.refused);
  if (!report.repeats.empty()) {
    text.append("\nRound repeats (").append(std::to_string(report.repeats.size())).append("):\n");
    for (const RoundRepeat& repeat : report.repeats) {
      text.append("  ").append(repeat.call).append(" ").append(repeat.band).append(" ").append(repeat.mode);
      text.append(": ").append(WhereWords(repeat.first, kEnglish)).append(" and ");
      text.append(WhereWords(repeat.second, kEnglish));
      text.append(" (").append(repeat.time).append(")\n");
    }
  }
  AppendNotes(text, "Outside the contest period", report.outsidePeriod);
  AppendNotes(text, "Invalid exchanges", report.invalidExchanges);
  AppendNotes(text, "Calls that do not look like callsigns", report.unlikeCallsigns);
  AppendNotes(text, "Portable calls", report.regionNotes);
  // The one list here with a limit. The other calls of AppendNotes show every note.
  AppendNotes(text, "Not in the super-check list (hints only)", report.notInSuperCheck, kHintsShown);
  AppendNotes(text, "Read with a note", report.readNotes);
  if (!report.warnings.empty()) {
    text.append("\nAbout the file:\n");
    for (const Phrase& warning : report.warnings) text.append("  ").append(Words(warning, kEnglish)).append("\n");
  }
  return text;
}

// The counterpart of ScoreText for programs: refusals stay one object each, ungrouped, and no list
// is cut, which is what the text's "--json lists them all" relies on. The names of the keys are
// what readers of the file depend on.
std::string ScoreJson(const ScoreReport& report) {
  Json json;
  json["call"] = report.call;
  json["start"] = report.startText;
  json["end"] = report.endText;
  Json bands = Json::array();
  for (const SummaryRow& row : report.summary.bands) bands.push_back(RowJson(row));
  json["bands"] = bands;
  json["total"] = RowJson(report.summary.total);
  json["score"] = report.score;
  json["scoreWithoutRepeats"] = report.scoreWithoutRepeats;
  json["qsos"] = report.qsos;
  json["counted"] = report.counted;
  json["xQsos"] = report.xQsos;
  json["refused"] = NotesJson(report.refused, "reason");
  Json repeats = Json::array();
  for (const RoundRepeat& repeat : report.repeats) {
    repeats.push_back({{"call", repeat.call}, {"band", repeat.band}, {"mode", repeat.mode},
                       {"first", WhereWords(repeat.first, kEnglish)}, {"second", WhereWords(repeat.second, kEnglish)},
                       {"time", repeat.time}});
  }
  json["repeats"] = repeats;
  json["outsidePeriod"] = NotesJson(report.outsidePeriod, "what");
  json["invalidExchanges"] = NotesJson(report.invalidExchanges, "what");
  json["unlikeCallsigns"] = NotesJson(report.unlikeCallsigns, "what");
  // The key follows the title of this list in the text report, not the name of the field it comes
  // from.
  json["portableCalls"] = NotesJson(report.regionNotes, "what");
  json["notInSuperCheck"] = NotesJson(report.notInSuperCheck, "what");
  json["readNotes"] = NotesJson(report.readNotes, "what");
  Json warnings = Json::array();
  for (const Phrase& warning : report.warnings) warnings.push_back(Words(warning, kEnglish));
  json["warnings"] = warnings;
  // Goes in as it stands, with its own line ends, unlike in ScoreText.
  json["summary"] = report.summaryText;
  // Texts from other programs' files may hold bytes that are not UTF-8.
  return json.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace velmora

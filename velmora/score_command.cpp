/*
 * Runs one scoring from the command's options to the exit code. RunScore first refuses bad periods
 * and clashing file names, then reads the log, the country file and the optional super-check list,
 * scores, prints the report and writes the entry and the page if asked. StationOf and WriteEntry
 * supply the entry's header data and its file. Wrong use ends in kUsage, a file or stream that
 * fails in kUnreadable.
 */
#include "velmora/score_command.h"

#include <optional>
#include <ostream>
#include <utility>

#include "contest/station_info.h"
#include "contest/text_encoding.h"
#include "logs/log_file.h"
#include "logs/qso_fields.h"
#include "reports/page_texts.h"
#include "reports/phrase_words.h"
#include "reports/score_output.h"
#include "reports/score_page.h"
#include "scoring/entry.h"
#include "scoring/score.h"
#include "velmora_version.h"

namespace velmora {
namespace {

// The station data for the entry: the station file in the plug-in's INI
// layout (section "Settings"), then the options given.
StationInfo StationOf(const ScoreCommand& command, const std::string& call, CommandContext& context) {
  StationInfo station;
  station.Callsign = call;
  // In UTF-8 from here on: the plug-in's INI is in the PC's code page.
  const TextEncoding encoding = *TextEncodingNamed(command.encoding);
  // The option wins, then the station file, then the fallback. With neither --category nor
  // --station the category is "A-CW". The fallback given without a station file is returned as it
  // stands, not converted.
  auto value = [&](const char* key, const std::string& option, const std::string& fallback) {
    if (!option.empty()) return ToUtf8(option, encoding);
    if (command.stationPath.empty()) return fallback;
    return ToUtf8(context.os.ReadProfileValue(command.stationPath, "Settings", key, fallback), encoding);
  };
  station.Category = value("Category", command.category, "A-CW");
  station.Name = value("Name", command.name, "");
  station.Club = value("Club", command.club, "");
  station.Email = value("Email", command.email, "");
  station.Operators = value("Operators", command.operators, call);
  // Address and SoapBox have no option of their own, so without a station file they start from "".
  station.Address = HeaderForm(value("Address", "", ""), "ADDRESS: ");
  station.SoapBox = HeaderForm(value("SoapBox", "", ""), "SOAPBOX: ");
  station.Contest = "VELMORA";
  return station;
}

bool WriteEntry(const ScoreCommand& command, const ScoredLog& scored, CommandContext& context) {
  const std::string createdBy = std::string("velmora ") + VELMORA_VERSION;
  return WriteWhole(context, command.cabrilloPath,
                    ComposeEntry(StationOf(command, scored.report.call, context), scored, command.cabrilloVersion,
                                 createdBy));
}

}  // namespace

int RunScore(const ScoreCommand& command, CommandContext& context) {
  ScoreOptions options;
  options.call = command.call;
  if (!ParsePeriod(context, command.start, command.end, &options.period)) return kUsage;

  // The outputs are written after the log is read: one naming the log would replace it.
  for (const auto& [output, option] : {std::pair{command.htmlPath, "--html"}, std::pair{command.cabrilloPath, "--cabrillo"}}) {
    if (!output.empty() && context.os.AreSameFile(output, command.logPath)) {
      context.err << "velmora: " << option << " " << output << " is the log itself; give another file\n";
      return kUsage;
    }
  }
  // Equal text is caught by the first test; AreSameFile is there for one file spelled in two ways.
  if (!command.htmlPath.empty() &&
      (command.htmlPath == command.cabrilloPath || context.os.AreSameFile(command.htmlPath, command.cabrilloPath))) {
    context.err << "velmora: --html and --cabrillo name the same file " << command.htmlPath << "\n";
    return kUsage;
  }
  std::string logBytes, ctyBytes, scpBytes;
  if (!ReadInto(context, command.logPath, "log", &logBytes) || !ReadInto(context, command.ctyPath, "country file", &ctyBytes)) {
    return kUnreadable;
  }
  const LogFile log =
      ReadLog(logBytes, {.digitalMode = command.dgMode, .encoding = *TextEncodingNamed(command.encoding)});
  if (log.format == LogFormat::kUnknown) {
    context.err << "velmora: " << command.logPath << ": not a log: " << Words(log.error, PageLanguage::kEnglish) << "\n";
    return kUsage;
  }
  const CountryFile countries = ReadCountryFile(ctyBytes);
  // Problems in the country file are only reported; scoring goes on with what was read.
  for (const std::string& problem : countries.problems()) {
    context.err << "velmora: " << command.ctyPath << ": " << problem << "\n";
  }
  std::optional<SuperCheck> superCheck;
  // Unlike the log and the country file, a list that cannot be read does not end the run: the
  // pointer in options stays as it was and the check is left out.
  if (!command.scpPath.empty() && ReadInto(context, command.scpPath, "super-check list", &scpBytes)) {
    superCheck = ReadSuperCheck(scpBytes);
    // Points into the local superCheck, which therefore has to live until ScoreLog has returned.
    options.superCheck = &*superCheck;
  }

  const ScoredLog scored = ScoreLog(log, countries, options);
  const std::string output = command.json ? ScoreJson(scored.report) + "\n" : ScoreText(scored.report);
  context.out << output;
  // The report is already on context.out by now, so a failed write changes the exit code but does
  // not take the report back. The page is not tried after a failed entry.
  if (!command.cabrilloPath.empty() && !WriteEntry(command, scored, context)) return kUnreadable;
  if (!command.htmlPath.empty() &&
      !WriteWhole(context, command.htmlPath, ScorePage(scored, log, *PageLanguageOf(command.language)))) {
    return kUnreadable;
  }
  // A report that did not reach its reader (a full disk behind a
  // redirection) is a failure, not a score.
  context.out.flush();
  return context.out ? kScored : kUnreadable;
}

}  // namespace velmora

// velmora: the Velmora contest's rules for logs from any logger.
//
//   velmora score LOG [--json] [--call CALL] [--start TIME] [--end TIME]
//                     [--dg-mode BPSK31|BPSK63|BPSK125] [--cty FILE] [--scp FILE]
//                     [--cabrillo FILE [--cabrillo-version 2|3] [--station INI] [--category C] ...]
//                     [--html FILE] [--lang en|ru]
//   velmora check FOLDER [--out FOLDER] [--html] [--lang en|ru] [--start TIME] [--end TIME] ...
//
// Exit codes: 0 the log was scored (refused QSOs and checks are part of the
// report); 1 a file could not be read, or the log is in no known format;
// 2 the command line was wrong.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "contest/cabrillo.h"
#include "contest/station_info.h"
#include "contest/text_encoding.h"
#include "logs/log_file.h"
#include "logs/qso_fields.h"
#include "platform/folders.h"
#include "platform/platform.h"
#include "platform/program_folder.h"
#include "platform/terminal.h"
#include "velmora/cabrillo3.h"
#include "velmora/check.h"
#include "velmora/check_output.h"
#include "velmora/page_texts.h"
#include "velmora/results_page.h"
#include "velmora/score.h"
#include "velmora/score_output.h"
#include "velmora/score_page.h"
#include "velmora_version.h"

namespace {

using namespace velmora;

constexpr int kScored = 0;
constexpr int kUnreadable = 1;
constexpr int kUsage = 2;  // a wrong command line, or a file that is no log

// A data file velmora reads by default: Debian's on Linux, the copy beside
// the program on Windows.
std::string DefaultDataFile(const char* file) { return VELMORA_DATA_BESIDE_PROGRAM ? ProgramFolder() + file : file; }

struct ScoreCommand {
  std::string logPath;
  std::string call;
  std::string start, end;
  std::string dgMode;
  std::string encoding = "cp1251";
  std::string ctyPath = DefaultDataFile(VELMORA_DEFAULT_CTY);
  std::string scpPath = DefaultDataFile(VELMORA_DEFAULT_SCP);
  bool json = false;
  std::string htmlPath;
  std::string language = "en";
  // The entry.
  std::string cabrilloPath;
  int cabrilloVersion = 2;
  std::string stationPath;
  std::string category, name, club, email, operators;
};

struct CheckCommand {
  std::string logFolder;
  std::string outFolder = "velmora-check";
  std::string start, end;
  std::string dgMode = "BPSK31";
  std::string encoding = "cp1251";
  std::string ctyPath = DefaultDataFile(VELMORA_DEFAULT_CTY);
  int window = 3;
  int penalty = 3;
  int clock = 2;
  bool html = false;
  std::string language = "en";
};

// The station data for the entry: the station file in the plug-in's INI
// layout (section "Settings"), then the options given.
StationInfo StationOf(const ScoreCommand& command, const std::string& call) {
  StationInfo station;
  station.Callsign = call;
  // In UTF-8 from here on: the plug-in's INI is in the PC's code page.
  const TextEncoding encoding = *TextEncodingNamed(command.encoding);
  auto value = [&](const char* key, const std::string& option, const std::string& fallback) {
    if (!option.empty()) return ToUtf8(option, encoding);
    if (command.stationPath.empty()) return fallback;
    return ToUtf8(Utf8SystemPlatform().ReadProfileValue(command.stationPath, "Settings", key, fallback), encoding);
  };
  station.Category = value("Category", command.category, "A-CW");
  station.Name = value("Name", command.name, "");
  station.Club = value("Club", command.club, "");
  station.Email = value("Email", command.email, "");
  station.Operators = value("Operators", command.operators, call);
  station.Address = HeaderForm(value("Address", "", ""), "ADDRESS: ");
  station.SoapBox = HeaderForm(value("SoapBox", "", ""), "SOAPBOX: ");
  station.Contest = "VELMORA";
  return station;
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
  std::unique_ptr<OutputFile> file;
  Status status = Utf8SystemPlatform().CreateOutputFile(path, FileCreation::kTruncate, &file);
  if (status.ok()) status = file->Append(bytes);
  if (status.ok()) status = file->Close();
  if (!status.ok()) std::cerr << "velmora: cannot write " << status.ToString() << "\n";
  return status.ok();
}

bool WriteEntry(const ScoreCommand& command, const ScoreReport& report) {
  StationInfo station = StationOf(command, report.call);
  if (command.cabrilloVersion == 3) {
    const std::string createdBy = std::string("velmora ") + VELMORA_VERSION;
    return WriteWhole(command.cabrilloPath, ComposeCabrillo3(station, *report.contestLog, report.score, createdBy));
  }
  // The plug-in's own form carries its texts in Windows-1251, as the
  // plug-in writes them: the committee receives one encoding from both.
  for (std::string* text : {&station.Name, &station.Address, &station.Club, &station.Email, &station.SoapBox,
                            &station.Operators, &station.Category}) {
    *text = Utf8ToCp1251(*text);
  }
  return WriteWhole(command.cabrilloPath, ComposeCabrillo(station, *report.contestLog, report.score, ""));
}

// "2012-03-05 08:00" (or with a T, or seconds) as a UTC time.
std::optional<DateTime> ParseTime(const std::string& text) {
  if (text.size() < 16) return std::nullopt;
  return UtcTime(text.substr(0, 10), text.substr(11));
}

bool ReadInto(const std::string& path, const char* what, std::string* bytes) {
  const Status status = Utf8SystemPlatform().ReadFile(path, bytes);
  if (status.ok()) return true;
  std::cerr << "velmora: cannot read the " << what << " " << status.ToString() << "\n";
  return false;
}

// --start and --end into `start` and `end`; false (and a message) when one
// is no time.
bool ParsePeriod(const std::string& startText, const std::string& endText, std::optional<DateTime>* start,
                 std::optional<DateTime>* end) {
  for (const auto& [text, time, name] : {std::tuple{startText, start, "--start"}, std::tuple{endText, end, "--end"}}) {
    if (text.empty()) continue;
    *time = ParseTime(text);
    if (!*time) {
      std::cerr << "velmora: " << name << " \"" << text << "\" is not a UTC time like \"2012-03-05 08:00\"\n";
      return false;
    }
  }
  return true;
}

int RunCheck(const CheckCommand& command) {
  CheckOptions options;
  if (!ParsePeriod(command.start, command.end, &options.start, &options.end)) return kUsage;
  options.windowMinutes = command.window;
  options.penalty = command.penalty;
  options.clockMinutes = command.clock;

  // Reports written among the logs could replace a submitted log of the same name.
  if (AreSameFile(command.outFolder, command.logFolder)) {
    std::cerr << "velmora: --out " << command.outFolder << " is the folder of the logs; give another folder\n";
    return kUsage;
  }
  std::string ctyBytes;
  if (!ReadInto(command.ctyPath, "country file", &ctyBytes)) return kUnreadable;
  const CountryFile countries = ReadCountryFile(ctyBytes);

  std::vector<std::string> names;
  if (const Status listed = ListFiles(command.logFolder, &names); !listed.ok()) {
    std::cerr << "velmora: cannot read the folder " << listed.ToString() << "\n";
    return kUnreadable;
  }
  const bool progress = StandardErrorIsTerminal();
  std::vector<CheckEntry> entries;
  std::vector<std::string> unread;
  std::size_t qsos = 0;
  for (const std::string& name : names) {
    std::string bytes;
    const Status read = Utf8SystemPlatform().ReadFile(InFolder(command.logFolder, name), &bytes);
    if (!read.ok()) {
      unread.push_back(name + ": cannot be read (" + read.reason() + ")");
      continue;
    }
    LogFile log = ReadLog(bytes, {.digitalMode = command.dgMode, .encoding = *TextEncodingNamed(command.encoding)});
    if (log.format == LogFormat::kUnknown) {
      unread.push_back(name + ": not a log: " + log.error);
      continue;
    }
    qsos += log.qsos.size();
    entries.push_back({name, std::move(log)});
    if (progress) std::cerr << "\rvelmora: " << entries.size() << " logs read, " << qsos << " QSOs" << std::flush;
  }
  if (progress) std::cerr << "\rvelmora: " << entries.size() << " logs read, " << qsos << " QSOs; matching..." << std::flush;
  CheckResult result = CheckContest(std::move(entries), countries, options);
  if (progress) std::cerr << "\rvelmora: " << result.logs.size() << " logs checked, " << qsos << " QSOs matched      \n";
  result.problems.insert(result.problems.begin(), unread.begin(), unread.end());
  for (const std::string& problem : result.problems) std::cerr << "velmora: not checked: " << problem << "\n";

  if (const Status made = MakeFolder(command.outFolder); !made.ok()) {
    std::cerr << "velmora: cannot make the folder " << made.ToString() << "\n";
    return kUnreadable;
  }
  bool written = WriteWhole(InFolder(command.outFolder, "results.csv"), ResultsCsv(result)) &&
                 WriteWhole(InFolder(command.outFolder, "results.json"), ResultsJson(result));
  for (const CheckedLog& log : result.logs) {
    written = written && WriteWhole(InFolder(command.outFolder, ReportFileName(log)), EntrantReport(result, log));
  }
  if (written && command.html) {
    const PageLanguage language = *PageLanguageOf(command.language);
    written = WriteWhole(InFolder(command.outFolder, kResultsPageName), ResultsPage(result, language));
    for (std::size_t at = 0; written && at < result.logs.size(); ++at) {
      // The check keeps no log's QSOs once counted: each page scores its log again.
      const ScoreReport claimed = ScoreLog(result.entries[at].log, countries, ScoreOptionsOf(result.options));
      const CheckedLog& log = result.logs[at];
      written = WriteWhole(InFolder(command.outFolder, EntrantPageName(log)), EntrantPage(result, log, claimed, language));
    }
  }
  if (!written) return kUnreadable;
  std::cout << result.logs.size() << " logs checked, " << result.problems.size() << " not checked; results in "
            << InFolder(command.outFolder, command.html ? kResultsPageName : "results.csv") << "\n";
  return kScored;
}

int RunScore(const ScoreCommand& command) {
  ScoreOptions options;
  options.call = command.call;
  if (!ParsePeriod(command.start, command.end, &options.start, &options.end)) return kUsage;

  // The outputs are written after the log is read: one naming the log would replace it.
  for (const auto& [output, option] : {std::pair{command.htmlPath, "--html"}, std::pair{command.cabrilloPath, "--cabrillo"}}) {
    if (!output.empty() && AreSameFile(output, command.logPath)) {
      std::cerr << "velmora: " << option << " " << output << " is the log itself; give another file\n";
      return kUsage;
    }
  }
  if (!command.htmlPath.empty() &&
      (command.htmlPath == command.cabrilloPath || AreSameFile(command.htmlPath, command.cabrilloPath))) {
    std::cerr << "velmora: --html and --cabrillo name the same file " << command.htmlPath << "\n";
    return kUsage;
  }
  std::string logBytes, ctyBytes, scpBytes;
  if (!ReadInto(command.logPath, "log", &logBytes) || !ReadInto(command.ctyPath, "country file", &ctyBytes)) {
    return kUnreadable;
  }
  const LogFile log =
      ReadLog(logBytes, {.digitalMode = command.dgMode, .encoding = *TextEncodingNamed(command.encoding)});
  if (log.format == LogFormat::kUnknown) {
    std::cerr << "velmora: " << command.logPath << ": not a log: " << log.error << "\n";
    return kUsage;
  }
  const CountryFile countries = ReadCountryFile(ctyBytes);
  for (const std::string& problem : countries.problems()) {
    std::cerr << "velmora: " << command.ctyPath << ": " << problem << "\n";
  }
  std::optional<SuperCheck> superCheck;
  if (!command.scpPath.empty() && ReadInto(command.scpPath, "super-check list", &scpBytes)) {
    superCheck = ReadSuperCheck(scpBytes);
    options.superCheck = &*superCheck;
  }

  const ScoreReport report = ScoreLog(log, countries, options);
  const std::string output = command.json ? ScoreJson(report) + "\n" : ScoreText(report);
  std::fwrite(output.data(), 1, output.size(), stdout);
  if (!command.cabrilloPath.empty() && !WriteEntry(command, report)) return kUnreadable;
  if (!command.htmlPath.empty() &&
      !WriteWhole(command.htmlPath, ScorePage(report, log, *PageLanguageOf(command.language)))) {
    return kUnreadable;
  }
  return std::fflush(stdout) == 0 ? kScored : kUnreadable;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"velmora: the Velmora contest's rules for logs from any logger"};
  app.require_subcommand(1);
  // Options are --name on every system: a path such as "/logs/ua3xyz.adi"
  // (rooted on the current drive on Windows) is a file, not an option.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", std::string("velmora ") + VELMORA_VERSION);
  ScoreCommand score;
  CLI::App* scoreApp = app.add_subcommand(
      "score",
      "Score one log (ADIF .adi, ADIF .adx or Cabrillo 2.0/3.0, recognised from its content) as the "
      "Velmora plug-in scores it, and list the QSOs it refuses and the ones worth a second look: "
      "round repeats, QSOs outside the contest period, invalid exchanges, odd calls.");
  scoreApp->add_option("LOG", score.logPath, "the log file")->required();
  scoreApp->add_flag("--json", score.json, "print one JSON document instead of the text report");
  scoreApp->add_option("--call", score.call, "your callsign, when the log does not say it");
  scoreApp->add_option("--start", score.start, "contest start, UTC, like \"2012-03-05 08:00\"");
  scoreApp->add_option("--end", score.end, "contest end, UTC");
  scoreApp->add_option("--dg-mode", score.dgMode, "the BPSK rate of Cabrillo DG QSOs")
      ->check(CLI::IsMember({"BPSK31", "BPSK63", "BPSK125"}));
  scoreApp->add_option("--cty", score.ctyPath, "the country file cty.dat")->capture_default_str();
  scoreApp->add_option("--scp", score.scpPath, "the super-check list MASTER.SCP (\"\" for none)")
      ->capture_default_str();
  scoreApp->add_option("--cabrillo", score.cabrilloPath,
                       "write the entry for the committee into this file: the QSOs that count, in the "
                       "plug-in's own Cabrillo 2.0 form");
  scoreApp->add_option("--cabrillo-version", score.cabrilloVersion,
                       "2: the plug-in's form, which this contest's committee reads; 3: standard Cabrillo 3.0")
      ->check(CLI::IsMember({2, 3}))
      ->capture_default_str();
  scoreApp->add_option("--station", score.stationPath,
                       "station data for the entry's header, in the plug-in's INI layout (Plugins\\KORVA.ini)");
  scoreApp->add_option("--category", score.category, "entry category, A-CW ... E-PSK31,63,125 (default A-CW)");
  scoreApp->add_option("--name", score.name, "your name for the entry");
  scoreApp->add_option("--club", score.club, "your club");
  scoreApp->add_option("--email", score.email, "your e-mail address");
  scoreApp->add_option("--operators", score.operators, "the operators' callsigns (default: your call)");
  scoreApp->add_option("--html", score.htmlPath,
                       "also write the report as a web page into this file: the summary, charts of the rate and "
                       "the multipliers, the regions worked and the checks; it needs no network to open");
  scoreApp->add_option("--lang", score.language, "the web page's language: en or ru")
      ->check(CLI::IsMember({"en", "ru"}))
      ->capture_default_str();
  scoreApp->add_option("--encoding", score.encoding,
                       "the code page of texts (names, address, soapbox) that are not UTF-8, in the log and the "
                       "station file")
      ->check(CLI::IsMember({"cp1251", "cp1252", "utf-8"}))
      ->capture_default_str();
  CheckCommand check;
  CLI::App* checkApp = app.add_subcommand(
      "check",
      "The committee's cross-check: every log of a folder (Cabrillo 2.0/3.0, ADIF with the station's call) "
      "scored, each QSO held to the other station's log, a report per entrant and the results.");
  checkApp->add_option("FOLDER", check.logFolder, "the folder of the submitted logs")->required();
  checkApp->add_option("--out", check.outFolder, "where the reports and results go")->capture_default_str();
  checkApp->add_option("--start", check.start, "contest start, UTC, like \"2012-03-05 08:00\"");
  checkApp->add_option("--end", check.end, "contest end, UTC");
  checkApp->add_option("--window", check.window, "minutes the two sides of a QSO may be apart")
      ->check(CLI::Range(0, 60))
      ->capture_default_str();
  checkApp->add_option("--penalty", check.penalty, "a busted or missing QSO costs this many times its points")
      ->check(CLI::Range(0, 100))
      ->capture_default_str();
  checkApp->add_option("--clock", check.clock,
                       "a log whose clock is off by this many minutes or more, consistently, is corrected")
      ->check(CLI::Range(1, 24 * 60))
      ->capture_default_str();
  checkApp->add_option("--dg-mode", check.dgMode, "the BPSK rate Cabrillo DG QSOs are scored at")
      ->check(CLI::IsMember({"BPSK31", "BPSK63", "BPSK125"}))
      ->capture_default_str();
  checkApp->add_option("--cty", check.ctyPath, "the country file cty.dat")->capture_default_str();
  checkApp->add_flag("--html", check.html,
                     "also write the results as web pages: index.html with a table per category, and a page "
                     "per entrant with its flagged QSOs and the charts of its log");
  checkApp->add_option("--lang", check.language, "the web pages' language: en or ru")
      ->check(CLI::IsMember({"en", "ru"}))
      ->capture_default_str();
  checkApp->add_option("--encoding", check.encoding,
                       "the code page of the logs' texts (names, address, soapbox) that are not UTF-8")
      ->check(CLI::IsMember({"cp1251", "cp1252", "utf-8"}))
      ->capture_default_str();

  // Paths and texts in UTF-8 on every system: on Windows a path in any
  // script works, whatever the PC's code page, and Russian output reads.
  ShowUtf8OnConsole();
  std::vector<std::string> arguments = Utf8Arguments(argc, argv);
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  try {
    app.parse(static_cast<int>(pointers.size()), pointers.data());
  } catch (const CLI::ParseError& error) {
    const int code = app.exit(error);
    return code == 0 ? 0 : kUsage;
  }
  try {
    if (checkApp->parsed()) return RunCheck(check);
    return RunScore(score);
  } catch (const std::exception& error) {
    std::cerr << "velmora: " << error.what() << "\n";
    return kUnreadable;
  }
}

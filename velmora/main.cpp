// velmora: the Velmora contest's rules for logs from any logger.
//
//   velmora score LOG [--json] [--call CALL] [--start TIME] [--end TIME]
//                     [--dg-mode BPSK31|BPSK63|BPSK125] [--cty FILE] [--scp FILE]
//                     [--cabrillo FILE [--cabrillo-version 2|3] [--station INI] [--category C] ...]
//
// Exit codes: 0 the log was scored (refused QSOs and checks are part of the
// report); 1 a file could not be read, or the log is in no known format;
// 2 the command line was wrong.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "contest/cabrillo.h"
#include "contest/station_info.h"
#include "logs/log_file.h"
#include "logs/qso_fields.h"
#include "platform/platform.h"
#include "platform/program_folder.h"
#include "velmora/cabrillo3.h"
#include "velmora/score.h"
#include "velmora/score_output.h"

namespace {

using namespace velmora;

constexpr int kScored = 0;
constexpr int kUnreadable = 1;
constexpr int kUsage = 2;

// A data file velmora reads by default: Debian's on Linux, the copy beside
// the program on Windows.
std::string DefaultDataFile(const char* file) { return VELMORA_DATA_BESIDE_PROGRAM ? ProgramFolder() + file : file; }

struct ScoreCommand {
  std::string logPath;
  std::string call;
  std::string start, end;
  std::string dgMode;
  std::string ctyPath = DefaultDataFile(VELMORA_DEFAULT_CTY);
  std::string scpPath = DefaultDataFile(VELMORA_DEFAULT_SCP);
  bool json = false;
  // The entry.
  std::string cabrilloPath;
  int cabrilloVersion = 2;
  std::string stationPath;
  std::string category, name, club, email, operators;
};

// The station data for the entry: the station file in the plug-in's INI
// layout (section "Settings"), then the options given.
StationInfo StationOf(const ScoreCommand& command, const std::string& call) {
  StationInfo station;
  station.Callsign = call;
  auto value = [&](const char* key, const std::string& option, const std::string& fallback) {
    if (!option.empty()) return option;
    if (command.stationPath.empty()) return fallback;
    return SystemPlatform().ReadProfileValue(command.stationPath, "Settings", key, fallback);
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

bool WriteEntry(const ScoreCommand& command, const ScoreReport& report) {
  const StationInfo station = StationOf(command, report.call);
  const std::string entry = command.cabrilloVersion == 3
                                ? ComposeCabrillo3(station, *report.contestLog, report.score, "velmora")
                                : ComposeCabrillo(station, *report.contestLog, report.score, "");
  std::unique_ptr<OutputFile> file;
  Status status = SystemPlatform().CreateOutputFile(command.cabrilloPath, FileCreation::kTruncate, &file);
  if (status.ok()) status = file->Append(entry);
  if (status.ok()) status = file->Close();
  if (!status.ok()) std::cerr << "velmora: cannot write the entry " << status.ToString() << "\n";
  return status.ok();
}

// "2012-03-05 08:00" (or with a T, or seconds) as a UTC time.
std::optional<DateTime> ParseTime(const std::string& text) {
  if (text.size() < 16) return std::nullopt;
  return UtcTime(text.substr(0, 10), text.substr(11));
}

bool ReadInto(const std::string& path, const char* what, std::string* bytes) {
  const Status status = SystemPlatform().ReadFile(path, bytes);
  if (status.ok()) return true;
  std::cerr << "velmora: cannot read the " << what << " " << status.ToString() << "\n";
  return false;
}

int RunScore(const ScoreCommand& command) {
  ScoreOptions options;
  options.call = command.call;
  for (const auto& [text, time, name] : {std::tuple{command.start, &options.start, "--start"},
                                         std::tuple{command.end, &options.end, "--end"}}) {
    if (text.empty()) continue;
    *time = ParseTime(text);
    if (!*time) {
      std::cerr << "velmora: " << name << " \"" << text << "\" is not a UTC time like \"2012-03-05 08:00\"\n";
      return kUsage;
    }
  }

  std::string logBytes, ctyBytes, scpBytes;
  if (!ReadInto(command.logPath, "log", &logBytes) || !ReadInto(command.ctyPath, "country file", &ctyBytes)) {
    return kUnreadable;
  }
  const LogFile log = ReadLog(logBytes, {.digitalMode = command.dgMode});
  if (log.format == LogFormat::kUnknown) {
    std::cerr << "velmora: " << command.logPath << ": " << log.error << "\n";
    return kUnreadable;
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
  return std::fflush(stdout) == 0 ? kScored : kUnreadable;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"velmora: the Velmora contest's rules for logs from any logger"};
  app.require_subcommand(1);
  // Options are --name on every system: a path such as "/logs/ua3xyz.adi"
  // (rooted on the current drive on Windows) is a file, not an option.
  app.allow_windows_style_options(false);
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
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int code = app.exit(error);
    return code == 0 ? 0 : kUsage;
  }
  try {
    return RunScore(score);
  } catch (const std::exception& error) {
    std::cerr << "velmora: " << error.what() << "\n";
    return kUnreadable;
  }
}

// velmora: the Velmora contest's rules for logs from any logger.
//
//   velmora score LOG [--json] [--call CALL] [--start TIME] [--end TIME]
//                     [--dg-mode BPSK31|BPSK63|BPSK125] [--cty FILE] [--scp FILE]
//
// Exit codes: 0 the log was scored (refused QSOs and checks are part of the
// report); 1 a file could not be read, or the log is in no known format;
// 2 the command line was wrong.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "logs/log_file.h"
#include "logs/qso_fields.h"
#include "platform/platform.h"
#include "velmora/score.h"
#include "velmora/score_output.h"

namespace {

using namespace velmora;

constexpr int kScored = 0;
constexpr int kUnreadable = 1;
constexpr int kUsage = 2;

struct ScoreCommand {
  std::string logPath;
  std::string call;
  std::string start, end;
  std::string dgMode;
  std::string ctyPath = VELMORA_DEFAULT_CTY;
  std::string scpPath = VELMORA_DEFAULT_SCP;
  bool json = false;
};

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
  return std::fflush(stdout) == 0 ? kScored : kUnreadable;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"velmora: the Velmora contest's rules for logs from any logger"};
  app.require_subcommand(1);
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

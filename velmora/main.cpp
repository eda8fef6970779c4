// velmora: the Velmora contest's rules for logs from any logger. This file
// is the command table; the commands live beside it.
//
//   velmora score LOG [--json] [--call CALL] [--start TIME] [--end TIME]
//                     [--dg-mode BPSK31|BPSK63|BPSK125] [--cty FILE] [--scp FILE]
//                     [--cabrillo FILE [--cabrillo-version 2|3] [--station INI] [--category C] ...]
//                     [--html FILE] [--lang en|ru]
//   velmora check FOLDER [--out FOLDER] [--html] [--lang en|ru] [--start TIME] [--end TIME] ...
//   velmora serve --data FOLDER --start TIME --end TIME --deadline TIME [--listen HOST:PORT] [--db URL]
//                 [--smtp URL --smtp-from ADDRESS] ...
//   velmora serve --data FOLDER backup FILE | restore FILE | add-member NAME | export FOLDER
//                 (the submission robot; not in the Windows build)
//
// Exit codes: 0 the log was scored (refused QSOs and checks are part of the
// report); 1 a file could not be read or written; 2 the command line was
// wrong, or the log is in no known format.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/terminal.h"
#include "velmora/check_command.h"
#include "velmora/score_command.h"
#if VELMORA_ROBOT
#include "velmora/password_prompt.h"
#include "velmora/serve_command.h"
#endif
#include "velmora_version.h"

namespace {

using namespace velmora;

// A data file velmora reads by default: Debian's on Linux, the copy beside
// the program on Windows.
std::string DefaultDataFile(Platform& os, const char* file) {
  return VELMORA_DATA_BESIDE_PROGRAM ? os.ProgramFolder() + file : file;
}

}  // namespace

int main(int argc, char** argv) {
  Platform& os = Utf8SystemPlatform();
  CLI::App app{"velmora: the Velmora contest's rules for logs from any logger"};
  app.require_subcommand(1);
  // Options are --name on every system: a path such as "/logs/ua3xyz.adi"
  // (rooted on the current drive on Windows) is a file, not an option.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", std::string("velmora ") + VELMORA_VERSION);
  ScoreCommand score;
  score.ctyPath = DefaultDataFile(os, VELMORA_DEFAULT_CTY);
  score.scpPath = DefaultDataFile(os, VELMORA_DEFAULT_SCP);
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
  check.ctyPath = DefaultDataFile(os, VELMORA_DEFAULT_CTY);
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
#if VELMORA_ROBOT
  ServeCommand serve;
  serve.ctyPath = DefaultDataFile(os, VELMORA_DEFAULT_CTY);
  CLI::App* serveApp = app.add_subcommand(
      "serve",
      "The contest's log-submission robot: a web server where entrants upload their logs (Cabrillo, ADIF, "
      "ADX), see the check at once and get a receipt. Every version of every entry is kept in a database. "
      "Stops on SIGINT or SIGTERM.");
  serveApp->add_option("--data", serve.dataFolder,
                       "the robot's folder for its SQLite database robot.sqlite (made by serving when missing; "
                       "every other task needs it made); "
                       "needed unless --db names a PostgreSQL database");
  serveApp->add_option("--listen", serve.listen, "HOST:PORT to listen on; port 0 picks a free one, named on the "
                                                 "first line of the output")
      ->capture_default_str();
  serveApp->add_option("--db", serve.database,
                       "a PostgreSQL connection URI (postgresql://robot@/contest?host=/run/postgresql) instead "
                       "of SQLite in --data; the schema is created or migrated at start");
  serveApp->add_option("--start", serve.start, "contest start, UTC, like \"2012-03-05 08:00\" (needed to serve)");
  serveApp->add_option("--end", serve.end, "contest end, UTC (needed to serve)");
  serveApp->add_option("--deadline", serve.deadline,
                       "last time to submit a log, UTC, by the server's clock (needed to serve)");
  serveApp->add_option("--grace", serve.graceMinutes, "minutes after the deadline that uploads are still taken")
      ->check(CLI::Range(0, 7 * 24 * 60))
      ->capture_default_str();
  serveApp->add_option("--limit", serve.sizeLimit, "the largest log taken, in bytes")
      ->check(CLI::Range(std::size_t{1024}, std::size_t{256} * 1024 * 1024))
      ->capture_default_str();
  serveApp->add_option("--threads", serve.threads, "requests served at once (and database connections)")
      ->check(CLI::Range(1, 256))
      ->capture_default_str();
  serveApp->add_option("--dg-mode", serve.dgMode, "the BPSK rate Cabrillo DG QSOs are scored at, as velmora check does")
      ->check(CLI::IsMember({"BPSK31", "BPSK63", "BPSK125"}))
      ->capture_default_str();
  serveApp->add_option("--cty", serve.ctyPath, "the country file cty.dat")->capture_default_str();
  serveApp->add_option("--scp", serve.scpPath, "the super-check list for hints about calls (none by default)");
  serveApp->add_option("--smtp", serve.smtpUrl,
                       "send each receipt by e-mail through this relay, smtp://HOST[:PORT] or smtps://HOST[:PORT] "
                       "(its user and password from VELMORA_SMTP_USER and VELMORA_SMTP_PASSWORD)");
  serveApp->add_option("--smtp-from", serve.smtpFrom, "the robot's own e-mail address, the receipts' sender");
  serveApp->add_option("--smtp-retry", serve.smtpRetrySeconds,
                       "seconds before a failed send is tried again; doubled each time, to an hour at most")
      ->check(CLI::Range(1, 3600))
      ->capture_default_str();
  serveApp->add_option("--public-url", serve.publicUrl,
                       "the robot's address for entrants, like https://robot.velmora.example, for the link in a "
                       "mailed receipt");
  serveApp->add_option("--contact", serve.contact,
                       "the committee's e-mail address, shown to entrants once submissions close");
  serveApp->add_option("--trusted-proxy", serve.trustedProxies,
                       "the address of a reverse proxy in front (127.0.0.1 for nginx on this machine) whose "
                       "X-Forwarded-For and X-Forwarded-Proto are believed; may be given more than once; "
                       "by default nobody's are");
  CLI::App* backupApp = serveApp->add_subcommand(
      "backup", "writes a consistent copy of the SQLite database in --data (every entry and its bytes) to FILE, "
                "also while the robot runs; a PostgreSQL database is backed up with pg_dump");
  backupApp->add_option("file", serve.file, "the backup file (an older one there is replaced once the new one is whole)")
      ->required();
  backupApp->fallthrough();
  CLI::App* restoreApp = serveApp->add_subcommand(
      "restore", "brings the backup FILE back as the database in --data, which must hold none yet");
  restoreApp->add_option("file", serve.file, "the backup file")->required();
  restoreApp->fallthrough();
  CLI::App* addMemberApp = serveApp->add_subcommand(
      "add-member", "adds a committee member, who signs in to the desk at /desk/sign-in; the password (10 to 1000 "
                    "characters) is typed twice without being shown, or read as one line from standard input");
  const char* memberName = "the member's name: 1 to 64 Latin letters, digits, dots, hyphens or underscores";
  addMemberApp->add_option("name", serve.member, memberName)->required();
  addMemberApp->fallthrough();
  CLI::App* setPasswordApp = serveApp->add_subcommand(
      "set-password", "gives a member a new password, read as add-member reads it, and ends their sessions");
  setPasswordApp->add_option("name", serve.member, memberName)->required();
  setPasswordApp->fallthrough();
  CLI::App* removeMemberApp =
      serveApp->add_subcommand("remove-member", "removes a member and ends their sessions; their changes stay in the trail");
  removeMemberApp->add_option("name", serve.member, memberName)->required();
  removeMemberApp->fallthrough();
  CLI::App* exportApp = serveApp->add_subcommand(
      "export", "writes every current entry into FOLDER (new or empty) for velmora check: each call's latest "
                "version as its Cabrillo entry with the committee's category in logs/, check logs in check-logs/, "
                "withdrawn entries left out, and entries.csv listing them all");
  exportApp->add_option("folder", serve.file, "the folder to write")->required();
  exportApp->fallthrough();
  serveApp->require_subcommand(0, 1);
#endif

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
    CommandContext context{os, std::cout, std::cerr};
    if (checkApp->parsed()) return RunCheck(check, context);
#if VELMORA_ROBOT
    if (serveApp->parsed()) {
      if (backupApp->parsed()) serve.action = ServeAction::kBackup;
      if (restoreApp->parsed()) serve.action = ServeAction::kRestore;
      if (exportApp->parsed()) serve.action = ServeAction::kExport;
      if (addMemberApp->parsed()) serve.action = ServeAction::kAddMember;
      if (setPasswordApp->parsed()) serve.action = ServeAction::kSetPassword;
      if (removeMemberApp->parsed()) serve.action = ServeAction::kRemoveMember;
      serve.readPassword = [](std::string* problem) { return ReadNewPassword(problem, PasswordProblem); };
      return RunServe(serve, context);
    }
#endif
    return RunScore(score, context);
  } catch (const std::exception& error) {
    std::cerr << "velmora: " << error.what() << "\n";
    return kUnreadable;
  }
}

// `velmora serve`'s place in the command table: its options, its tasks
// (backup, restore, the members, export) and their help.
#include <CLI/CLI.hpp>

#include "velmora/password_prompt.h"
#include "velmora/serve_command.h"

namespace velmora {

// Describes `serve` to CLI11 as one subcommand with seven-way choice of action: six nested tasks,
// or serving itself when none is named. Options and positionals are bound to the fields of
// *command, so parsing writes straight into it, and a task's callback then records which action
// was chosen. Nothing is served, opened or read here; the caller acts on *command after the parse.
// The pointer is kept by the bindings and callbacks, so *command must outlive the parse.
CLI::App* AddServeOptions(CLI::App& app, ServeCommand* command) {
  CLI::App* serveApp = app.add_subcommand(
      "serve",
      "The contest's log-submission robot: a web server where entrants upload their logs (Cabrillo, ADIF, "
      "ADX), see the check at once and get a receipt. Every version of every entry is kept in a database. "
      "Stops on SIGINT or SIGTERM.");
  // Not marked required, because whether it is needed depends on --db; CLI11 will accept a line
  // with neither, so that rule has to be tested after parsing.
  serveApp->add_option("--data", command->dataFolder,
                       "the robot's folder for its SQLite database robot.sqlite (made by serving when missing; "
                       "every other task needs it made); "
                       "needed unless --db names a PostgreSQL database");
  // capture_default_str copies the field's value at this moment into the help, so a default must
  // be in *command before this function is called.
  serveApp->add_option("--listen", command->listen, "HOST:PORT to listen on; port 0 picks a free one, named on the "
                                                 "first line of the output")
      ->capture_default_str();
  serveApp->add_option("--db", command->database,
                       "a PostgreSQL connection URI (postgresql://robot@/contest?host=/run/postgresql) instead "
                       "of SQLite in --data; the schema is created or migrated at start");
  // The three times stay optional to the parser, since a required option of `serve` would also be
  // demanded of `serve backup`. They are stored as plain text, so a malformed time passes the
  // parse.
  serveApp->add_option("--start", command->start, "contest start, UTC, like \"2012-03-05 08:00\" (needed to serve)");
  serveApp->add_option("--end", command->end, "contest end, UTC (needed to serve)");
  serveApp->add_option("--deadline", command->deadline,
                       "last time to submit a log, UTC, by the server's clock (needed to serve)");
  // Both bounds are allowed: 0 to 7 * 24 * 60 = 10080 minutes, a week.
  serveApp->add_option("--grace", command->graceMinutes, "minutes after the deadline that uploads are still taken")
      ->check(CLI::Range(0, 7 * 24 * 60))
      ->capture_default_str();
  // Both bounds are std::size_t because Range deduces a single type from them. The upper one is
  // 268435456 bytes, and the default of 5242880 lies well inside.
  serveApp->add_option("--limit", command->sizeLimit, "the largest log taken, in bytes")
      ->check(CLI::Range(std::size_t{1024}, std::size_t{256} * 1024 * 1024))
      ->capture_default_str();
  serveApp->add_option("--threads", command->threads, "requests served at once (and database connections)")
      ->check(CLI::Range(1, 256))
      ->capture_default_str();
  // The match is exact, case included: BPSK63 is taken, bpsk63 is refused at the parse.
  serveApp->add_option("--dg-mode", command->dgMode, "the BPSK rate Cabrillo DG QSOs are scored at, as velmora check does")
      ->check(CLI::IsMember({"BPSK31", "BPSK63", "BPSK125"}))
      ->capture_default_str();
  serveApp->add_option("--cty", command->ctyPath, "the country file cty.dat")->capture_default_str();
  serveApp->add_option("--scp", command->scpPath, "the super-check list for hints about calls (none by default)");
  serveApp->add_option("--smtp", command->smtpUrl,
                       "send each receipt by e-mail through this relay, smtp://HOST[:PORT] or smtps://HOST[:PORT] "
                       "(its user and password from VELMORA_SMTP_USER and VELMORA_SMTP_PASSWORD)");
  serveApp->add_option("--smtp-from", command->smtpFrom, "the robot's own e-mail address, the receipts' sender");
  serveApp->add_option("--smtp-retry", command->smtpRetrySeconds,
                       "seconds before a failed send is tried again; doubled each time, to an hour at most")
      ->check(CLI::Range(1, 3600))
      ->capture_default_str();
  serveApp->add_option("--public-url", command->publicUrl,
                       "the robot's address for entrants, like https://robot.velmora.example, for the link in a "
                       "mailed receipt");
  serveApp->add_option("--contact", command->contact,
                       "the committee's e-mail address, shown to entrants once submissions close");
  // Bound to a vector, so repeated flags add up instead of the second being an error, and one flag
  // may also be followed by several addresses.
  serveApp->add_option("--trusted-proxy", command->trustedProxies,
                       "the address of a reverse proxy in front (127.0.0.1 for nginx on this machine) whose "
                       "X-Forwarded-For and X-Forwarded-Proto are believed; may be given more than once; "
                       "by default nobody's are");
  CLI::App* backupApp = serveApp->add_subcommand(
      "backup", "writes a consistent copy of the SQLite database in --data (every entry and its bytes) to FILE, "
                "also while the robot runs; a PostgreSQL database is backed up with pg_dump");
  // The same field also serves as the source of restore and the folder of export; its meaning
  // follows from the action.
  backupApp->add_option("file", command->file, "the backup file (an older one there is replaced once the new one is whole)")
      ->required();
  // Hands options the task doesn't know up to `serve`, so `serve backup copy.sqlite --data robot`
  // works as well as --data before the task. Without it the trailing --data would be an error.
  backupApp->fallthrough();
  // Runs only if this task was named. The pointer is captured by value, as the parameter itself is
  // gone by the time of the parse.
  backupApp->callback([command] { command->action = ServeAction::kBackup; });
  CLI::App* restoreApp = serveApp->add_subcommand(
      "restore", "brings the backup FILE back as the database in --data, which must hold none yet");
  restoreApp->add_option("file", command->file, "the backup file")->required();
  restoreApp->fallthrough();
  restoreApp->callback([command] { command->action = ServeAction::kRestore; });
  CLI::App* addMemberApp = serveApp->add_subcommand(
      "add-member", "adds a committee member, who signs in to the desk at /desk/sign-in; the password (10 to 1000 "
                    "characters) is typed twice without being shown, or read as one line from standard input");
  // Shared help text for the three member tasks; it states the rule for names but no check is
  // attached, so the parser takes other names too.
  const char* memberName = "the member's name: 1 to 64 Latin letters, digits, dots, hyphens or underscores";
  addMemberApp->add_option("name", command->member, memberName)->required();
  addMemberApp->fallthrough();
  addMemberApp->callback([command] { command->action = ServeAction::kAddMember; });
  CLI::App* setPasswordApp = serveApp->add_subcommand(
      "set-password", "gives a member a new password, read as add-member reads it, and ends their sessions");
  setPasswordApp->add_option("name", command->member, memberName)->required();
  setPasswordApp->fallthrough();
  setPasswordApp->callback([command] { command->action = ServeAction::kSetPassword; });
  CLI::App* removeMemberApp =
      serveApp->add_subcommand("remove-member", "removes a member and ends their sessions; their changes stay in the trail");
  removeMemberApp->add_option("name", command->member, memberName)->required();
  removeMemberApp->fallthrough();
  removeMemberApp->callback([command] { command->action = ServeAction::kRemoveMember; });
  CLI::App* exportApp = serveApp->add_subcommand(
      "export", "writes every current entry into FOLDER (new or empty) for velmora check: each call's latest "
                "version as its Cabrillo entry with the committee's category in logs/, check logs in check-logs/, "
                "withdrawn entries left out, and entries.csv listing them all");
  // Stored in `file`, though it names a folder here.
  exportApp->add_option("folder", command->file, "the folder to write")->required();
  exportApp->fallthrough();
  exportApp->callback([command] { command->action = ServeAction::kExport; });
  // None or one: with no task the action keeps its initial kServe, and with at most one, tasks
  // sharing `file` or `member` can't overwrite each other's value.
  serveApp->require_subcommand(0, 1);
  // A function rather than a password, so that parsing, --help and the other tasks never wait for
  // input. It replaces whatever the caller had put there, so another source must be set after this
  // call.
  command->readPassword = [](std::string* problem) { return ReadNewPassword(problem, PasswordProblem); };
  return serveApp;
}

}  // namespace velmora

// `velmora serve`: the contest's log-submission robot on HTTP. Entrants
// upload their logs, see the check at once and get a receipt; the entries
// are kept in SQLite (a file in the data folder) or PostgreSQL (--db).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "velmora/command_context.h"

namespace CLI {
class App;
}  // namespace CLI

namespace velmora {

enum class ServeAction {
  kServe,
  kBackup,   // the SQLite database into `file`
  kRestore,  // `file` back as the SQLite database
  kAddMember,  // a committee member `member`, the password from readPassword
  kSetPassword,   // a new password for `member`, from readPassword
  kRemoveMember,  // `member` no longer
  kExport,     // every current entry as files into the folder `file`
};

struct ServeCommand {
  ServeAction action = ServeAction::kServe;
  std::string file;  // of a backup
  std::string member;
  // The new member's password, or nothing with *problem saying why.
  std::function<std::optional<std::string>(std::string* problem)> readPassword;
  std::string dataFolder;
  std::string listen = "127.0.0.1:8080";
  std::string database;  // "": robot.sqlite in the data folder
  std::string start, end, deadline;
  int graceMinutes = 0;
  std::size_t sizeLimit = 5 * 1024 * 1024;
  int threads = 8;
  std::string dgMode = "BPSK31";
  std::string ctyPath;
  std::string scpPath;  // "" for none
  // Receipts by e-mail: the relay ("smtp://host:port", "smtps://host"),
  // the robot's own address, and the robot's address for entrants (for the
  // receipt's link). No relay, no mail. The relay's user and password come
  // from VELMORA_SMTP_USER and VELMORA_SMTP_PASSWORD, never the command line.
  std::string smtpUrl, smtpFrom, publicUrl;
  int smtpRetrySeconds = 60;
  // The reverse proxies (nginx on this machine: 127.0.0.1) whose
  // X-Forwarded-For and X-Forwarded-Proto are believed; nobody's when empty.
  std::vector<std::string> trustedProxies;
  // The committee's address for entrants, shown once submissions close.
  std::string contact;
};

// What a member's password must be; the reason it is not, or nothing.
std::optional<std::string> PasswordProblem(const std::string& password);

// Serves until SIGINT or SIGTERM (or backs up, or restores, and returns). Prints "velmora serve: listening on
// http://HOST:PORT/" as the first line of context.out once it takes
// requests. Returns the program's exit code.
int RunServe(const ServeCommand& command, CommandContext& context);

// Adds `serve` with its tasks and its options to the program's command table; parsing the
// command line fills *command (the data files' defaults set before; the password read from the terminal or standard input).
CLI::App* AddServeOptions(CLI::App& app, ServeCommand* command);

}  // namespace velmora

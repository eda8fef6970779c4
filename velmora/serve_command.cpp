/*
 * Runs the log robot's server and the one-off tasks on its database. RunServe sends account
 * changes, export, backup and restore to their own functions; for serving it checks the options,
 * opens the stores, builds the site and the committee's desk on them, binds the port and blocks
 * until a stop signal or an error. The stores, the mailer and the sites are locals of RunServe
 * that refer to one another, so their order of declaration is also what keeps them alive long
 * enough. Threads start only once the port is bound.
 */
#include "velmora/serve_command.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <thread>

#include "codec/mail_address.h"
#include "desk/desk_checker.h"
#include "desk/desk_site.h"
#include "desk/password.h"
#include "http/robot_server.h"
#include "logs/country_file.h"
#include "logs/super_check.h"
#include "mail/mail_transport.h"
#include "mail/receipt_mailer.h"
#include "platform/stop_signals.h"
#include "site/robot_site.h"
#include "store/database_backup.h"
#include "store/entry_export.h"
#include "store/entry_store.h"
#include "store/held_upload_store.h"
#include "store/mail_store.h"
#include "store/member_store.h"
#include "store/ruling_store.h"
#include "store/run_store.h"
#include "velmora_version.h"

namespace velmora {
namespace {

std::string Minute(const DateTime& time) { return time.Format("%Y-%m-%d %H:%M"); }

// "127.0.0.1:8080" or "[::1]:0" as host and port.
bool SplitListen(const std::string& listen, std::string* host, int* port) {
  // The last colon is the separator, since an IPv6 host has colons of its own: "[::1]:0" splits
  // into "[::1]" and "0".
  const std::size_t colon = listen.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  *host = listen.substr(0, colon);
  // Brackets are taken off for the bind, so "[::1]" becomes "::1"; RunServe puts them back when it
  // prints the address.
  if (host->front() == '[' && host->back() == ']') *host = host->substr(1, host->size() - 2);
  const std::string digits = listen.substr(colon + 1);
  // At most five digits, so stoi cannot overflow: 99999 still converts and is then refused by the
  // 65535 limit. Signs and blanks fail here too. Port 0 is accepted.
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  *port = std::stoi(digits);
  return *port <= 65535;
}

// For the tests that stop the robot between the steps of storing an entry:
// VELMORA_ROBOT_KILL_AT names the step ("bytes", "row", "latest",
// "committed") at which the process kills itself, as a power cut would.
void ArmKillPoint(EntryStore& store) {
  const char* step = std::getenv("VELMORA_ROBOT_KILL_AT");
  if (step == nullptr || *step == '\0') return;
  // Copied into a string that the hook captures by value, because the hook is called long after
  // this function has returned.
  const std::string at = step;
  store.SetStepHook([at](std::string_view reached) {
    if (reached == at) KillThisProcess();
  });
}

// `velmora serve backup FILE` and `restore FILE`: SQLite in --data only.
int RunBackupOrRestore(const ServeCommand& command, CommandContext& context) {
  // Tested before --data, so a command giving both gets the PostgreSQL advice and nothing is
  // touched.
  if (!command.database.empty()) {
    context.err << "velmora: a PostgreSQL database is backed up with pg_dump --format=custom --file FILE URI "
                   "and restored with pg_restore --dbname URI FILE\n";
    return kUsage;
  }
  if (command.dataFolder.empty()) {
    context.err << "velmora: give --data FOLDER, the folder of the robot's robot.sqlite\n";
    return kUsage;
  }
  const std::string database = InFolder(command.dataFolder, "robot.sqlite");
  try {
    // Whatever is not kBackup is treated as a restore; RunServe has sent the other actions
    // elsewhere by then.
    if (command.action == ServeAction::kBackup) {
      const BackupSummary made = BackupDatabase(database, command.file);
      context.out << "velmora serve: backup of " << made.calls << " calls (" << made.versions
                  << " versions, every file checked against its SHA-256) written to " << command.file << std::endl;
    } else {
      // A restore may go into a folder that does not exist yet, while a backup needs the database
      // to be there.
      if (const Status made = context.os.MakeFolder(command.dataFolder); !made.ok()) {
        context.err << "velmora: cannot make the data folder " << made.ToString() << "\n";
        return kUnreadable;
      }
      const BackupSummary restored = RestoreDatabase(command.file, database);
      context.out << "velmora serve: " << restored.calls << " calls (" << restored.versions
                  << " versions, every file checked against its SHA-256) restored into " << database << std::endl;
    }
  } catch (const DatabaseError& error) {
    context.err << "velmora: " << error.what() << "\n";
    return kUnreadable;
  }
  return kScored;
}

// The database a command names: --db, or robot.sqlite in --data; "" after
// a message when it names none.
std::string DatabaseOf(const ServeCommand& command, CommandContext& context) {
  if (command.database.empty() && command.dataFolder.empty()) {
    context.err << "velmora: give --data FOLDER for the SQLite database, or --db with a PostgreSQL URI\n";
    return "";
  }
  // With both options given, --db decides and --data is not used for the database.
  if (!command.database.empty()) {
    if (EngineOf(command.database) == DatabaseEngine::kPostgres) return command.database;
    context.err << "velmora: --db takes a PostgreSQL URI (postgresql://...); for SQLite give --data\n";
    return "";
  }
  return InFolder(command.dataFolder, "robot.sqlite");
}

// The database of a task on the robot's entries, which only `serve` makes:
// "" after a message naming the place when there is none yet (a mistyped
// --data would otherwise leave a new, empty database behind).
std::string ExistingDatabaseOf(const ServeCommand& command, CommandContext& context, int* code) {
  *code = kUsage;
  // *code is set ahead of each step, so a return of "" carries the right exit code: kUsage when no
  // database was named, kUnreadable when the named one is not there. After a success it means
  // nothing, and callers read it only when the result is "".
  const std::string database = DatabaseOf(command, context);
  if (database.empty()) return "";
  *code = kUnreadable;
  const bool sqlite = EngineOf(database) == DatabaseEngine::kSqlite;
  try {
    // For SQLite the file test comes first, so HoldsRobotDatabase is not asked about a file that
    // is missing. A PostgreSQL URI is no path and skips that test.
    if ((!sqlite || std::filesystem::is_regular_file(database)) && HoldsRobotDatabase(database)) return database;
  } catch (const DatabaseError& error) {
    context.err << "velmora: " << error.what() << "\n";
    return "";
  }
  context.err << "velmora: there is no robot database "
              << (sqlite ? "in " + command.dataFolder + " (no robot.sqlite there)" : std::string("at --db"))
              << ": only velmora serve makes one; check " << (sqlite ? "--data" : "--db") << "\n";
  return "";
}

// A member's name: what a committee types to sign in, safe in any page or log.
bool IsMemberName(const std::string& name) {
  // Plain ASCII only: "desk.member-2" passes, while "two words" fails at the blank and a letter
  // outside ASCII at its first byte.
  if (name.empty() || name.size() > 64) return false;
  for (const char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    if (!plain) return false;
  }
  return true;
}

// `velmora serve add-member NAME`, `set-password NAME` and `remove-member
// NAME`: the committee's accounts, each change in the trail of sign-ins.
int RunMemberTask(const ServeCommand& command, CommandContext& context) {
  // The closing words of the refusals below, so that the user learns from each of them that the
  // accounts are as they were.
  const char* nothing = command.action == ServeAction::kAddMember ? "no member was added" : "nothing was changed";
  if (!IsMemberName(command.member)) {
    context.err << "velmora: a member's name is 1 to 64 letters, digits, dots, hyphens or underscores, not \""
                << command.member << "\"\n";
    return kUsage;
  }
  int code = kUsage;
  const std::string database = ExistingDatabaseOf(command, context, &code);
  if (database.empty()) return code;
  // Taken once, before the password is typed, and handed to whichever change is made.
  const std::string now = context.os.UtcNow().Format("%Y-%m-%d %H:%M:%S");
  try {
    // One connection is enough for a task that makes one change and ends.
    auto members = MemberStore::Open(database, 1);
    const bool exists = members->PasswordHashOf(command.member).has_value();
    // Said before a password is typed for nothing.
    if (command.action == ServeAction::kAddMember && exists) {
      context.err << "velmora: the member " << command.member << " exists already; " << nothing << "\n";
      return kUsage;
    }
    if (command.action != ServeAction::kAddMember && !exists) {
      context.err << "velmora: there is no member " << command.member << "; " << nothing << "\n";
      return kUsage;
    }
    // Removal needs no password, so it is done before one is asked for.
    if (command.action == ServeAction::kRemoveMember) {
      members->RemoveMember(command.member, now);
      context.out << "velmora serve: member " << command.member << " removed, and signed out" << std::endl;
      return kScored;
    }
    // This text is shown as it stands only if command.readPassword is not set; otherwise the
    // reader is given it to overwrite with its own reason.
    std::string problem = "no way to read a password";
    const std::optional<std::string> password = command.readPassword ? command.readPassword(&problem) : std::nullopt;
    if (!password) {
      context.err << "velmora: " << problem << "; " << nothing << "\n";
      return kUsage;
    }
    // Checked here whatever the source, because ReadNewPassword does not apply its own check to a
    // piped password.
    if (const std::optional<std::string> refused = PasswordProblem(*password)) {
      context.err << "velmora: " << *refused << "; " << nothing << "\n";
      return kUsage;
    }
    if (command.action == ServeAction::kAddMember) {
      // The store is handed the hash, never the password itself.
      members->AddMember(command.member, HashPassword(*password), now);
      context.out << "velmora serve: member " << command.member << " added; they sign in at /desk/sign-in"
                  << std::endl;
    } else {
      members->SetPassword(command.member, HashPassword(*password), now);
      context.out << "velmora serve: a new password for " << command.member << "; their sessions are ended"
                  << std::endl;
    }
  } catch (const std::exception& error) {
    // Wider than the DatabaseError caught for backup and restore: any standard exception from
    // opening, hashing or storing ends as a message and an exit code.
    context.err << "velmora: " << error.what() << "\n";
    return kUnreadable;
  }
  return kScored;
}

// `velmora serve export FOLDER`: every current entry as files for `velmora check`.
int RunExport(const ServeCommand& command, CommandContext& context) {
  int code = kUsage;
  const std::string database = ExistingDatabaseOf(command, context, &code);
  if (database.empty()) return code;
  try {
    auto entries = EntryStore::Open(database, 1);
    auto rulings = RulingStore::Open(database, 1);
    // command.file is the target folder here, although the same field names a single file for
    // backup and restore.
    const ExportSummary made = ExportEntries(*entries, *rulings, command.file);
    context.out << "velmora serve: " << made.entries << " entries and " << made.checkLogs
                << " check logs written to " << command.file << " (logs/ for velmora check; " << made.withdrawn
                << " withdrawn left out; entries.csv lists them all)" << std::endl;
  } catch (const std::exception& error) {
    context.err << "velmora: " << error.what() << "\n";
    return kUnreadable;
  }
  return kScored;
}

std::string EnvironmentValue(const char* name) {
  // getenv returns null for an unset variable, and a std::string must not be built from null.
  // Unset and empty therefore look the same to the caller.
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

// The e-mail options make sense together or not at all.
bool CheckMailOptions(const ServeCommand& command, CommandContext& context) {
  // Without a relay the options are in order only if --smtp-from is missing too; a sender on its
  // own is refused rather than ignored.
  if (command.smtpUrl.empty()) {
    if (!command.smtpFrom.empty()) context.err << "velmora: --smtp-from needs --smtp, the relay to send through\n";
    return command.smtpFrom.empty();
  }
  if (!command.smtpUrl.starts_with("smtp://") && !command.smtpUrl.starts_with("smtps://")) {
    context.err << "velmora: --smtp \"" << command.smtpUrl << "\" is not smtp://HOST[:PORT] or smtps://HOST[:PORT]\n";
    return false;
  }
  // An empty sender fails this test as well; the message then leaves out the part that quotes the
  // address.
  if (!IsMailAddress(command.smtpFrom)) {
    context.err << "velmora: --smtp needs --smtp-from, the robot's own e-mail address, like robot@velmora.example"
                << (command.smtpFrom.empty() ? "" : "; \"" + command.smtpFrom + "\" is not one") << "\n";
    return false;
  }
  // The public address is optional, and it is looked at only with --smtp because the mailer is
  // what uses it.
  if (!command.publicUrl.empty() && !command.publicUrl.starts_with("https://") &&
      !command.publicUrl.starts_with("http://")) {
    context.err << "velmora: --public-url \"" << command.publicUrl << "\" is not an http:// or https:// address\n";
    return false;
  }
  return true;
}

}  // namespace

// Both limits are included: sizes 10 and 1000 pass, 9 and 1001 are refused. The message is built
// from the same constants, so changing a limit changes the text with it.
std::optional<std::string> PasswordProblem(const std::string& password) {
  constexpr std::size_t kShortest = 10, kLongest = 1000;
  if (password.size() < kShortest || password.size() > kLongest) {
    return "the password must be " + std::to_string(kShortest) + " to " + std::to_string(kLongest) +
           " characters long";
  }
  return std::nullopt;
}

int RunServe(const ServeCommand& command, CommandContext& context) {
  // The one-off tasks leave here, before the contest's dates are asked for, so they work without
  // --start, --end and --deadline.
  if (command.action == ServeAction::kAddMember || command.action == ServeAction::kSetPassword ||
      command.action == ServeAction::kRemoveMember) {
    return RunMemberTask(command, context);
  }
  if (command.action == ServeAction::kExport) return RunExport(command, context);
  if (command.action != ServeAction::kServe) return RunBackupOrRestore(command, context);
  // Empty times must not get further: both ends of the period are dereferenced below, in the
  // deadline test and in the opening lines.
  if (command.start.empty() || command.end.empty() || command.deadline.empty()) {
    context.err << "velmora: serving needs the contest's --start and --end and the --deadline of submissions\n";
    return kUsage;
  }
  RobotSettings settings;
  if (!ParsePeriod(context, command.start, command.end, &settings.period) ||
      !ParseTimeOption(context, command.deadline, "--deadline", &settings.deadline)) {
    return kUsage;
  }
  // A deadline before the end would refuse every log as having no QSO yet.
  if (settings.deadline.days < settings.period.end->days) {
    context.err << "velmora: --deadline " << Minute(settings.deadline) << " is before the contest's --end "
                << Minute(*settings.period.end) << ": logs are due after the contest ends\n";
    return kUsage;
  }
  settings.graceMinutes = command.graceMinutes;
  settings.sizeLimit = command.sizeLimit;
  settings.digitalMode = command.dgMode;
  settings.createdBy = std::string("velmora ") + VELMORA_VERSION;
  // Comes before mailReceipts is set, so that a relay address counts as a wish for receipts only
  // after the mail options have passed.
  if (!CheckMailOptions(command, context)) return kUsage;
  if (!command.contact.empty() && !IsMailAddress(command.contact)) {
    context.err << "velmora: --contact \"" << command.contact
                << "\" is not an e-mail address like committee@velmora.example\n";
    return kUsage;
  }
  settings.mailReceipts = !command.smtpUrl.empty();
  std::string host;
  int port = 0;
  if (!SplitListen(command.listen, &host, &port)) {
    context.err << "velmora: --listen \"" << command.listen << "\" is not HOST:PORT like 127.0.0.1:8080\n";
    return kUsage;
  }

  std::string ctyBytes, scpBytes;
  // The country file is required. The super-check list below is not: if it cannot be read, the
  // robot serves without it.
  if (!ReadInto(context, command.ctyPath, "country file", &ctyBytes)) return kUnreadable;
  const CountryFile countries = ReadCountryFile(ctyBytes);
  for (const std::string& problem : countries.problems()) context.err << "velmora: " << command.ctyPath << ": " << problem << "\n";
  std::optional<SuperCheck> superCheck;
  if (!command.scpPath.empty() && ReadInto(context, command.scpPath, "super-check list", &scpBytes)) {
    superCheck = ReadSuperCheck(scpBytes);
  }

  // Before any thread starts: they all inherit the signals held back, and
  // only the stopper below takes them.
  StopSignals stopSignals;

  // Uses DatabaseOf, not ExistingDatabaseOf, because serving is the one action that may create the
  // database.
  const std::string database = DatabaseOf(command, context);
  if (database.empty()) return kUsage;
  const bool postgres = EngineOf(database) == DatabaseEngine::kPostgres;
  // Only SQLite needs the folder. DatabaseOf has made sure that --data is given whenever the
  // result is not PostgreSQL.
  if (!postgres) {
    if (const Status made = context.os.MakeFolder(command.dataFolder); !made.ok()) {
      context.err << "velmora: cannot make the data folder " << made.ToString() << "\n";
      return kUnreadable;
    }
  }
  // Declared before the mailer, the sites, the checker and the server that use them: locals are
  // destroyed in reverse, so the stores go last.
  std::unique_ptr<EntryStore> store;
  std::unique_ptr<MemberStore> members;
  std::unique_ptr<RulingStore> rulings;
  std::unique_ptr<RunStore> runs;
  std::unique_ptr<MailStore> mails;
  std::unique_ptr<HeldUploadStore> held;
  std::unique_ptr<AppealStore> appeals;
  bool made = false;
  try {
    // Has to be worked out before the first Open, which may create the database. A missing SQLite
    // file gives true at once and HoldsRobotDatabase is not called; for PostgreSQL or an existing
    // file, HoldsRobotDatabase decides.
    made = !(postgres || std::filesystem::is_regular_file(database)) || !HoldsRobotDatabase(database);
    // As many connections as the server has threads, since both numbers come from --threads.
    store = EntryStore::Open(database, static_cast<std::size_t>(command.threads));
    // The desk's few requests share two connections each.
    members = MemberStore::Open(database, 2);
    rulings = RulingStore::Open(database, 2);
    runs = RunStore::Open(database, 2);
    mails = MailStore::Open(database, 2);
    held = HeldUploadStore::Open(database, 2);
    appeals = AppealStore::Open(database, 2);
  } catch (const DatabaseError& error) {
    context.err << "velmora: " << error.what() << "\n";
    return kUnreadable;
  }
  // Set while no request can come in yet, so the first entry stored already meets the hook.
  ArmKillPoint(*store);

  // The sender of receipts and the access log write lines to standard error
  // from their own threads: one line at a time.
  std::mutex errLines;
  // Holds the lock for the whole line including the flush, so lines from different threads do not
  // mix. It refers to locals of RunServe and must not be called after they are gone.
  auto logLine = [&errLines, &err = context.err](const std::string& line) {
    const std::lock_guard<std::mutex> lock(errLines);
    err << line << std::endl;
  };

  // The sender of receipts, with the relay; its thread starts with the server.
  std::unique_ptr<MailTransport> relay;
  // Declared after relay and so destroyed before it, as it keeps using the relay it was given. It
  // stays null when receipts are off, which is what the later tests look at.
  std::unique_ptr<ReceiptMailer> mailer;
  if (settings.mailReceipts) {
    // The relay's user and password come from the environment alone and have no option, so they do
    // not appear on the command line. An unset variable is passed on as "".
    relay = CurlMailTransport({command.smtpUrl, EnvironmentValue("VELMORA_SMTP_USER"),
                               EnvironmentValue("VELMORA_SMTP_PASSWORD")});
    MailerSettings mailing;
    mailing.from = command.smtpFrom;
    mailing.publicUrl = command.publicUrl;
    mailing.retrySeconds = command.smtpRetrySeconds;
    mailer = std::make_unique<ReceiptMailer>(
        *mails, *store, *relay, mailing, [&os = context.os] { return os.UtcNow(); },
        [&logLine](const std::string& line) { logLine("velmora serve: " + line); });
    // Lets the site wake the mailer without knowing it. The capture is by reference, so mailer
    // must outlive the site's use of this callback.
    settings.mailQueued = [&mailer] { mailer->Wake(); };
  }

  settings.contact = command.contact;
  // Asks the store at each call instead of once at the start, so results published while the robot
  // runs are noticed without a restart.
  settings.resultsPublished = [&runs] { return runs->Published().has_value(); };
  // The settings must be complete by this line, callbacks included. A null pointer stands for no
  // super-check list.
  RobotSite site(settings, *store, countries, superCheck ? &*superCheck : nullptr,
                 [&os = context.os] { return os.UtcNow(); }, held.get());
  AttemptLimiter limiter;
  // Kept apart from the limiter above, so attempts counted by the one do not use up the allowance
  // of the other.
  AttemptLimiter appealLimiter(kAppealsPerAddressHour, 3600);
  CheckOptions checkOptions;
  checkOptions.period = settings.period;
  DeskChecker checker(*store, *rulings, *runs, *appeals, countries, checkOptions, settings.digitalMode,
                      [&os = context.os] { return os.UtcNow(); });
  const DeskSite desk(site, {*store, *members, *rulings, *runs, *mails, *appeals}, checker, limiter, appealLimiter);
  ServerLimits limits{.threads = command.threads};
  limits.trustedProxies = command.trustedProxies;
  // The access log goes through the same lock as the mailer's lines.
  limits.accessLog = logLine;
  RobotServer server(site, limits, &desk);
  std::string problem;
  // Returns the port really bound, which matters for port 0: the line printed below shows the
  // number the system chose.
  const std::optional<int> bound = server.Bind(host, port, &problem);
  if (!bound) {
    // The hint about another program is added only if the system's message contains "in use".
    // Returning here is simple because neither the stopper nor the mailer has been started.
    context.err << "velmora: cannot listen on " << command.listen << ": " << problem
                << (problem.find("in use") != std::string::npos ? " (is another robot or program using this port?)"
                                                                : "")
                << "\n";
    return kUnreadable;
  }

  // Tells the stopper that Run has ended by itself. It is atomic because two threads use it.
  std::atomic<bool> served{false};
  // Waits in slices of 200 ms rather than without limit, so after an error in Run the thread sees
  // served and can be joined within about one slice. On a signal it stops the server, and that
  // lets Run return.
  std::thread stopper([&] {
    while (!served.load()) {
      if (stopSignals.Wait(std::chrono::milliseconds(200))) {
        server.Stop();
        return;
      }
    }
  });

  // A colon in the host means IPv6, which needs brackets in a URL: "::1" is shown as "[::1]".
  const std::string shownHost = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  context.out << "velmora serve: listening on http://" << shownHost << ":" << *bound << "/" << std::endl;
  context.out << "velmora serve: the contest from " << Minute(*settings.period.start) << " to "
              << Minute(*settings.period.end) << " UTC; uploads taken until " << Minute(settings.deadline) << " UTC + "
              << settings.graceMinutes << " min" << std::endl;
  // Only the word PostgreSQL is printed, not the URI, since a URI can contain a password.
  context.out << "velmora serve: entries in " << (postgres ? "PostgreSQL" : database)
              << (made ? ", a new database made now" : "") << std::endl;
  if (!command.trustedProxies.empty()) {
    context.out << "velmora serve: X-Forwarded-For and X-Forwarded-Proto believed from";
    for (const std::string& proxy : command.trustedProxies) context.out << " " << proxy;
    context.out << std::endl;
  }
  // Started only after the bind, so a robot that finds its port taken ends without sending mail.
  if (mailer) {
    mailer->Start();
    context.out << "velmora serve: receipts by e-mail through " << command.smtpUrl << " from " << command.smtpFrom
                << std::endl;
  }
  // Blocks this thread until the stopper calls Stop or the server fails.
  const bool ran = server.Run();
  // Must come before the join: if no signal had arrived, the stopper would otherwise keep looping
  // and the join would never return.
  served = true;
  stopper.join();
  // After the last request: every receipt queued is in the database, and a
  // send cut short goes out at the next start.
  if (mailer) mailer->Stop();
  // Tested last, so the stopper and the mailer are shut down on the error path too.
  if (!ran) {
    context.err << "velmora: the server stopped on an error\n";
    return kUnreadable;
  }
  context.out << "velmora serve: stopped" << std::endl;
  return kScored;
}

}  // namespace velmora

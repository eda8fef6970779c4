// The commands of the velmora program against the fake platform: what they
// read and write, what they say, and how each failure of a file or folder
// ends, without a process or a disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "simulation/installed_countries.h"
#include "tests/support/failing_platform.h"
#include "tests/support/fake_platform.h"
#include "velmora/check_command.h"
#include "velmora/score_command.h"
#if VELMORA_ROBOT
#include "desk/password.h"
#include "store/entry_store.h"
#include "store/member_store.h"
#include "tests/support/scratch_folder.h"
#include "velmora/serve_command.h"
#endif

namespace velmora {
namespace {

using testing::FailingPlatform;
using testing::FakePlatform;
using testing::FileOperation;

// The paths as the commands join them, with the system's separator.
const std::string kLogA = InFolder("logs", "UA3ABC.log"), kLogB = InFolder("logs", "UA1AAA.log"),
                  kNotes = InFolder("logs", "notes.txt"), kNowhere = InFolder("logs", "none.log");

// Wraps the QSO lines in a version 2.0 log. Its category A-CW matters to the score test, where the
// station file has to replace it.
std::string CabrilloLog(const std::string& call, const std::vector<std::string>& qsos) {
  std::string text = "START-OF-LOG: 2.0\nCALLSIGN: " + call + "\nCATEGORY: A-CW\n";
  for (const std::string& qso : qsos) text += "QSO: " + qso + "\n";
  return text + "END-OF-LOG:\n";
}

// A disk with the country file and a folder of two logs and a stray file.
FakePlatform ContestDisk() {
  // The country data comes from the real file, read on each call; if that cannot be opened, the
  // fake cty.dat is empty, not absent. The tests count on what follows: two logs with three QSO
  // lines in all and one file that is no log. The 0841 line has no counterpart in the other log,
  // which gives the committee test a QSO to uphold.
  FakePlatform disk;
  std::ifstream cty(testing::kInstalledCountryFile, std::ios::binary);
  disk.files["cty.dat"] = std::string(std::istreambuf_iterator<char>(cty), {});
  disk.folders.insert("logs");
  disk.files[kLogA] = CabrilloLog("UA3ABC", {" 3550 CW 2012-03-05 0810 UA3ABC 599 001 UA1AAA 599 001",
                                                          " 3550 CW 2012-03-05 0841 UA3ABC 599 002 UA1AAA 599 002"});
  disk.files[kLogB] = CabrilloLog("UA1AAA", {" 3550 CW 2012-03-05 0811 UA1AAA 599 001 UA3ABC 599 001"});
  disk.files[kNotes] = "see you in the next contest\n";
  return disk;
}

// The code stays at -1 only until the command returns its own.
struct CommandRun {
  int code = -1;
  std::string out, err;
};

// Runs the command within the test and catches its two streams as text. The command is a copy
// because the country path is filled in here, which spares the cases naming it; the platform is a
// reference, so the test can look afterwards at what was written.
CommandRun Score(Platform& os, ScoreCommand command) {
  std::ostringstream out, err;
  CommandContext context{os, out, err};
  command.ctyPath = "cty.dat";
  CommandRun run;
  run.code = RunScore(command, context);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// Works as Score does. Taking any Platform lets the failure test put a FailingPlatform in front of
// the fake disk.
CommandRun Check(Platform& os, CheckCommand command) {
  std::ostringstream out, err;
  CommandContext context{os, out, err};
  command.ctyPath = "cty.dat";
  CommandRun run;
  run.code = RunCheck(command, context);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// The log says A-CW and the station file B-SSB; the written entry must show B-SSB, so the station
// file wins.
TEST(ScoreCommand, ReadsTheLogAndWritesTheEntryAndThePageThroughThePlatform) {
  FakePlatform disk = ContestDisk();
  disk.files["KORVA.ini"] = "[Settings]\r\nName=Ivan\r\nCategory=B-SSB\r\n";
  const CommandRun run = Score(disk, {.logPath = kLogA, .htmlPath = "page.html", .language = "ru",
                               .cabrilloPath = "entry.cbr", .stationPath = "KORVA.ini"});
  EXPECT_EQ(run.code, kScored) << run.err;
  EXPECT_NE(run.out.find("Contestant: UA3ABC"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("QSOs in the file: 2, counted: 2"), std::string::npos) << run.out;
  // rfind with position 0 matches at the very start only, so this asks that the entry begin with
  // its header.
  EXPECT_EQ(disk.files["entry.cbr"].rfind("START-OF-LOG: 2.0", 0), 0u);
  EXPECT_NE(disk.files["entry.cbr"].find("NAME: Ivan"), std::string::npos) << disk.files["entry.cbr"];
  EXPECT_NE(disk.files["entry.cbr"].find("CATEGORY: B-SSB"), std::string::npos) << disk.files["entry.cbr"];
  EXPECT_NE(disk.files["page.html"].find("<html lang=\"ru\""), std::string::npos);
  EXPECT_EQ(disk.openFiles, 0);

  // With `json` set, the result goes to the output stream and its first character must be the
  // brace, with no other text before it.
  const CommandRun json = Score(disk, {.logPath = kLogA, .json = true});
  EXPECT_EQ(json.code, kScored);
  EXPECT_EQ(json.out.rfind("{", 0), 0u) << json.out;
}

TEST(ScoreCommand, EachFailureHasItsCodeAndSaysWhichFile) {
  // `what` names the case when an expectation fails; `message` is a part of the error text, so the
  // words around it may change.
  struct Case {
    const char* what;
    ScoreCommand command;
    int code;
    std::string message;
  };
  // Three of the cases would put an output over the log or over the other output. They are errors
  // of usage, like a bad time, while a path that cannot be read or written gives kUnreadable.
  const Case cases[] = {
      {"missing log", {.logPath = kNowhere}, kUnreadable, "cannot read the log " + kNowhere},
      {"not a log", {.logPath = kNotes}, kUsage, "velmora: " + kNotes + ": not a log: "},
      {"page over the log", {.logPath = kLogB, .htmlPath = kLogB}, kUsage, "--html " + kLogB + " is the log itself"},
      {"entry over the log", {.logPath = kLogB, .cabrilloPath = kLogB}, kUsage,
       "--cabrillo " + kLogB + " is the log itself"},
      {"page over the entry", {.logPath = kLogB, .htmlPath = "x.cbr", .cabrilloPath = "x.cbr"}, kUsage,
       "--html and --cabrillo name the same file x.cbr"},
      {"entry in no folder", {.logPath = kLogB, .cabrilloPath = InFolder("gone", "x.cbr")}, kUnreadable,
       "cannot write " + InFolder("gone", "x.cbr")},
      {"no time", {.logPath = kLogB, .start = "soon"}, kUsage, "--start \"soon\" is not a UTC time"},
  };
  for (const Case& c : cases) {
    // Each case has a disk of its own, so none sees what another wrote.
    FakePlatform disk = ContestDisk();
    const std::string logBefore = disk.files[kLogB];
    const CommandRun run = Score(disk, c.command);
    EXPECT_EQ(run.code, c.code) << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    // The log must come through every failure unchanged, above all where an output path names the
    // log itself.
    EXPECT_EQ(disk.files[kLogB], logBefore) << c.what;
  }
}

TEST(CheckCommand, ChecksTheFolderAndWritesEveryOutput) {
  FakePlatform disk = ContestDisk();
  const std::string out = InFolder("out", "check");
  const CommandRun run = Check(disk, {.logFolder = "logs", .outFolder = out, .html = true});
  EXPECT_EQ(run.code, kScored) << run.err;
  // The whole text is compared: of the folder's three files, two are logs and the notes are the
  // one not checked.
  EXPECT_EQ(run.out, "2 logs checked, 1 not checked; results in " + InFolder(out, "index.html") + "\n");
  // The reason after "not a log: " (11 characters) is copied from the run itself, so its wording
  // is free while everything before it is fixed.
  EXPECT_EQ(run.err, "velmora: not checked: notes.txt: not a log: " +
                         run.err.substr(run.err.find("not a log: ") + 11));
  // Three files serve the whole contest; the others are one .ubn and one .html for each log
  // checked.
  for (const char* file : {"results.csv", "results.json", "index.html", "UA3ABC.ubn", "UA1AAA.ubn", "UA3ABC.html",
                           "UA1AAA.html"}) {
    // Asked with count, because operator[] would add the missing name with an empty text.
    EXPECT_TRUE(disk.files.count(InFolder(out, file))) << file;
  }
  EXPECT_NE(disk.files[InFolder(out, "results.csv")].find("UA3ABC"), std::string::npos);
  EXPECT_EQ(disk.openFiles, 0);
}

TEST(CheckCommand, ProgressOnlyOnATerminal) {
  FakePlatform disk = ContestDisk();
  // The message begins with a carriage return, which takes a terminal back to the start of its
  // line. Its 3 QSOs are two lines from one log and one from the other.
  disk.terminal = true;
  const CommandRun shown = Check(disk, {.logFolder = "logs", .outFolder = "out"});
  EXPECT_NE(shown.err.find("\rvelmora: 2 logs read, 3 QSOs; matching..."), std::string::npos) << shown.err;
  // The same command on the same disk; with the terminal gone, redirected error output has to stay
  // free of progress.
  disk.terminal = false;
  const CommandRun quiet = Check(disk, {.logFolder = "logs", .outFolder = "out"});
  EXPECT_EQ(quiet.err.find("logs read"), std::string::npos) << quiet.err;
}

TEST(CheckCommand, RefusesToWriteAmongTheLogs) {
  FakePlatform disk = ContestDisk();
  const std::size_t filesBefore = disk.files.size();
  const CommandRun run = Check(disk, {.logFolder = "logs", .outFolder = "logs"});
  EXPECT_EQ(run.code, kUsage);
  EXPECT_NE(run.err.find("--out logs is the folder of the logs"), std::string::npos) << run.err;
  // An unchanged number of files shows that the refusal comes before the first report is written.
  EXPECT_EQ(disk.files.size(), filesBefore);
}

// The committee's decisions: a faulty file stops the check before anything
// is written, each fault named with its line; a good one changes the
// verdicts and the reports say so; a decision that names no QSO is said.
TEST(CheckCommand, CommitteeDecisionsFromAFile) {
  FakePlatform disk = ContestDisk();
  disk.files["bad.csv"] = "call,partner,band,mode,time,decision,reason\nUA3ABC,UA1AAA,80,CW,2012-03-05 841,upheld,x\n";
  const CommandRun bad = Check(disk, {.logFolder = "logs", .outFolder = "out", .decisionsPath = "bad.csv"});
  EXPECT_EQ(bad.code, kUsage);
  EXPECT_NE(bad.err.find("velmora: bad.csv: line 2: the time \"2012-03-05 841\""), std::string::npos) << bad.err;
  EXPECT_FALSE(disk.files.count(InFolder("out", "results.csv")));
  // A file with faulty content is an error of usage; one that is not there is unreadable.
  EXPECT_EQ(Check(disk, {.logFolder = "logs", .outFolder = "out", .decisionsPath = "none.csv"}).code, kUnreadable);

  // The band may be a frequency, 3550, or a band name, 40. The first decision upholds the QSO that
  // only one log has; the second names a band on which the two never met, and is reported without
  // ending the run.
  disk.files["decisions.csv"] =
      "call,partner,band,mode,time,decision,reason\n"
      "UA3ABC,UA1AAA,3550,CW,2012-03-05 0841,upheld,UA1AAA's paper log shows it\n"
      "UA3ABC,UA1AAA,40,CW,2012-03-05 0841,rejected,no such QSO\n";
  const CommandRun run = Check(disk, {.logFolder = "logs", .outFolder = "out", .decisionsPath = "decisions.csv"});
  EXPECT_EQ(run.code, kScored) << run.err;
  EXPECT_NE(run.err.find("velmora: decisions.csv: line 3: not applied: UA3ABC's log has no QSO with UA1AAA on 40 CW"),
            std::string::npos)
      << run.err;
  EXPECT_NE(disk.files[InFolder("out", "UA3ABC.ubn")].find("counted by the committee's decision: UA1AAA's paper log"),
            std::string::npos);
  EXPECT_NE(disk.files[InFolder("out", "results.json")].find("\"committeeDecisions\""), std::string::npos);
}

#if VELMORA_CERTIFICATES
// A logo that is no PNG is reported but costs nothing else: the run still ends with kScored and
// each entrant still gets a certificate. The signer's name is in Cyrillic, so the text goes beyond
// Latin letters.
TEST(CheckCommand, ACertificatePerEntrant) {
  FakePlatform disk = ContestDisk();
  disk.files["logo.png"] = "not a picture";
  const CommandRun run = Check(disk, {.logFolder = "logs",
                                      .outFolder = "out",
                                      .certificates = true,
                                      .signers = {"Иван Петров"},
                                      .logoPath = "logo.png",
                                      .language = "ru"});
  EXPECT_EQ(run.code, kScored) << run.err;
  EXPECT_NE(run.err.find("--logo logo.png is no PNG image"), std::string::npos) << run.err;
  for (const char* file : {"UA3ABC-certificate.pdf", "UA1AAA-certificate.pdf"}) {
    // A PDF file begins with %PDF-. A certificate that was not written would be an empty text here
    // and fail.
    EXPECT_TRUE(disk.files[InFolder("out", file)].starts_with("%PDF-")) << file;
  }
}
#endif

// Every folder and file operation of a check made to fail in turn: a
// failure to list, make or write ends the run with code 1 and a message
// naming the path, and never with the success line; a log that cannot be
// read is named and the others are checked.
TEST(CheckCommand, EveryFailingOperationIsReported) {
  for (FileOperation operation : {FileOperation::kList, FileOperation::kMakeFolder, FileOperation::kCreate,
                                  FileOperation::kAppend, FileOperation::kClose, FileOperation::kRead}) {
    // Has no fixed end: nth rises until a run finishes without reaching the failure, which means
    // the check does no more operations of that kind.
    for (int nth = 0;; ++nth) {
      FakePlatform disk = ContestDisk();
      FailingPlatform os(disk);
      os.FailAt(operation, nth);
      const CommandRun run = Check(os, {.logFolder = "logs", .outFolder = "out", .html = true});
      // Stands before the expectations, because a run without a failure succeeds and would not
      // meet them.
      if (!os.failed()) break;
      const std::string where = "operation " + std::to_string(static_cast<int>(operation)) + " #" + std::to_string(nth);
      EXPECT_NE(run.err.find("injected"), std::string::npos) << where << ": " << run.err;
      // Counting starts at 0. Apart from the files in the folder of logs, only cty.dat is read, so
      // read 0, which has to end the run, is the country file; later reads are files of that
      // folder and cost only themselves.
      if (operation == FileOperation::kRead && nth > 0) {
        // One log unread: named, and the check goes on without it.
        EXPECT_EQ(run.code, kScored) << where;
        EXPECT_NE(run.err.find("cannot be read (injected: read error)"), std::string::npos) << where << run.err;
      } else {
        EXPECT_EQ(run.code, kUnreadable) << where;
        // The success line goes to this stream, so it must be empty even when the failure comes
        // with the last write or close.
        EXPECT_EQ(run.out, "") << where;
      }
    }
  }
}

}  // namespace
}  // namespace velmora

#if VELMORA_ROBOT
namespace velmora {
namespace {

// `velmora serve` refuses what it cannot serve with, before it listens.
TEST(ServeCommandTest, EachWrongSettingIsNamedAndNothingServes) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; each one
    // spoils a command that is otherwise complete.
    void (*change)(ServeCommand&);
    int code;
    const char* says;
  };
  // 70000 is above 65535, the highest TCP port, and 2012-13-45 has no such month or day. On Linux
  // the kernel provides /proc and takes no new folders there, so a data folder in it cannot be
  // made whatever rights the test runs with.
  const Case cases[] = {
      {"no database at all", [](ServeCommand& c) { c.dataFolder.clear(); }, kUsage, "give --data FOLDER"},
      {"an SQLite path as --db", [](ServeCommand& c) { c.database = "robot.sqlite"; }, kUsage, "--db takes a PostgreSQL URI"},
      {"a listen address without a port", [](ServeCommand& c) { c.listen = "127.0.0.1"; }, kUsage, "is not HOST:PORT"},
      {"a port out of range", [](ServeCommand& c) { c.listen = "127.0.0.1:70000"; }, kUsage, "is not HOST:PORT"},
      {"a deadline that is no time", [](ServeCommand& c) { c.deadline = "after the contest"; }, kUsage,
       "--deadline \"after the contest\" is not a UTC time"},
      {"no deadline", [](ServeCommand& c) { c.deadline.clear(); }, kUsage, "serving needs the contest's --start"},
      {"a backup without --data", [](ServeCommand& c) { c.action = ServeAction::kBackup; c.dataFolder.clear(); },
       kUsage, "give --data FOLDER"},
      {"a backup of PostgreSQL", [](ServeCommand& c) { c.action = ServeAction::kBackup; c.database = "postgresql://x@/y"; },
       kUsage, "pg_dump --format=custom"},
      {"a start that is no time", [](ServeCommand& c) { c.start = "2012-13-45 99:99"; }, kUsage, "--start"},
      {"no country file", [](ServeCommand& c) { c.ctyPath = "missing.dat"; }, kUnreadable, "cannot read the country file"},
      {"a database that cannot be made", [](ServeCommand& c) { c.dataFolder = "/proc/velmora"; }, kUnreadable,
       "SQLite database"},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.name);
    FakePlatform disk = ContestDisk();
    // These settings are complete, so a refusal can come only from the change applied after them.
    // Port 0 leaves the choice of a free port to the system.
    ServeCommand command;
    command.dataFolder = "robot";
    command.listen = "127.0.0.1:0";
    command.start = "2012-03-05 08:00";
    command.end = "2012-03-06 08:00";
    command.deadline = "2012-03-20 12:00";
    command.ctyPath = "cty.dat";
    one.change(command);
    std::ostringstream out, err;
    CommandContext context{disk, out, err};
    EXPECT_EQ(RunServe(command, context), one.code);
    EXPECT_NE(err.str().find(one.says), std::string::npos) << err.str();
    EXPECT_EQ(out.str().find("listening"), std::string::npos) << "it must not serve";
  }
}

// `velmora serve add-member`: a member is added once, with a password of
// a sensible length, and a refusal adds nothing.
TEST(ServeCommandTest, TimesThatWouldRefuseEveryLogAreRefusedAtTheStartNamingBoth) {
  testing::ScratchFolder scratch;
  struct Case {
    const char* start, *end, *deadline;
    const char* says;
  };
  // A start after the end, a start equal to the end, which is refused as well, and a deadline one
  // minute before the end. The message must repeat both times, so that the operator sees which two
  // disagree.
  const Case cases[] = {
      {"2026-12-20 12:00", "2026-12-19 12:00", "2026-12-27 12:00",
       "--start 2026-12-20 12:00 is not before --end 2026-12-19 12:00"},
      {"2026-12-19 12:00", "2026-12-19 12:00", "2026-12-27 12:00",
       "--start 2026-12-19 12:00 is not before --end 2026-12-19 12:00"},
      {"2026-12-19 12:00", "2026-12-20 12:00", "2026-12-20 11:59",
       "--deadline 2026-12-20 11:59 is before the contest's --end 2026-12-20 12:00"},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.says);
    FakePlatform disk = ContestDisk();
    ServeCommand command;
    // The data folder is on the real disk, not on the fake one, so the check after the loop has to
    // ask the real file system.
    command.dataFolder = (scratch.path() / "robot").string();
    command.start = one.start;
    command.end = one.end;
    command.deadline = one.deadline;
    std::ostringstream out, err;
    CommandContext context{disk, out, err};
    EXPECT_EQ(RunServe(command, context), kUsage);
    EXPECT_NE(err.str().find(one.says), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
  }
  // Asked once after the loop: had any of the cases made the folder, it would still be there.
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "robot")) << "nothing made for a refused start";
}

TEST(ServeCommandTest, AddMemberAddsEachMemberOnceAndRefusesWithoutAddingAnything) {
  testing::ScratchFolder scratch;
  const std::string folder = (scratch.path() / "robot").string();
  std::filesystem::create_directory(folder);
  // Only serving makes the database: a task on a folder without one (a
  // mistyped --data) names it and makes nothing.
  const std::string mistyped = (scratch.path() / "robto").string();
  // One path does not exist and the other is an empty folder; both must give the same message with
  // the path in it.
  for (const std::string& data : {mistyped, folder}) {
    FakePlatform disk = ContestDisk();
    ServeCommand command;
    command.action = ServeAction::kAddMember;
    command.dataFolder = data;
    command.member = "ivan";
    // A password long enough to be accepted, so the missing database is the only reason left to
    // refuse.
    command.readPassword = [](std::string*) { return std::optional<std::string>("a long enough secret"); };
    std::ostringstream out, err;
    CommandContext context{disk, out, err};
    EXPECT_EQ(RunServe(command, context), kUnreadable);
    EXPECT_NE(err.str().find("there is no robot database in " + data), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("only velmora serve makes one"), std::string::npos) << err.str();
  }
  EXPECT_FALSE(std::filesystem::exists(mistyped));
  // SQLite by default creates a file that it is asked to open, so a task that opened the database
  // before looking for it would leave one behind.
  EXPECT_FALSE(std::filesystem::exists(folder + "/robot.sqlite"));
  // The returned store is dropped at once; what stays is the database file that the tasks below
  // need.
  EntryStore::Open(folder + "/robot.sqlite", 1);  // as serving makes it
  struct Case {
    const char* name;
    std::string member;
    std::optional<std::string> password;
    int code;
    const char* says;
  };
  // The order counts: the first case adds the member whose name the second finds taken. Each case
  // runs a new command, so only the database carries anything from one to the next. "short" has 5
  // characters, under the limit of 10.
  const Case cases[] = {
      {"a new member", "ivan", "a long enough secret", kScored, "member ivan added"},
      {"the same name again", "ivan", "another long secret", kUsage, "exists already"},
      {"a short password", "olga", "short", kUsage, "10 to 1000 characters"},
      {"no password", "olga", std::nullopt, kUsage, "the two passwords differ; no member was added"},
      {"a name with a quote", "o'lga", "a long enough secret", kUsage, "a member's name is"},
      {"an empty name", "", "a long enough secret", kUsage, "a member's name is"},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.name);
    FakePlatform disk = ContestDisk();
    ServeCommand command;
    command.action = ServeAction::kAddMember;
    command.dataFolder = folder;
    command.member = one.member;
    // With no password the reader fills in `problem` and returns nothing; the command has to
    // repeat that text and add that no member was added.
    command.readPassword = [&one](std::string* problem) {
      if (!one.password) *problem = "the two passwords differ";
      return one.password;
    };
    std::ostringstream out, err;
    CommandContext context{disk, out, err};
    EXPECT_EQ(RunServe(command, context), one.code);
    // Both streams are searched together, as the table mixes a success with refusals.
    EXPECT_NE((out.str() + err.str()).find(one.says), std::string::npos) << out.str() << err.str();
  }
  // Stays open through the tasks below, which reach the same database by its folder, so each check
  // here reads what a separate command has stored.
  auto members = MemberStore::Open(folder + "/robot.sqlite", 1);
  // Ends the test if there is no hash, since the next line dereferences it.
  ASSERT_TRUE(members->PasswordHashOf("ivan"));
  EXPECT_TRUE(PasswordMatches(*members->PasswordHashOf("ivan"), "a long enough secret")) << "the first stays";
  EXPECT_EQ(members->PasswordHashOf("olga"), std::nullopt);

  // A new password, and a member removed: each said, each in the trail.
  auto task = [&](ServeAction action, const std::string& member, std::optional<std::string> password) {
    FakePlatform disk = ContestDisk();
    ServeCommand command;
    command.action = action;
    command.dataFolder = folder;
    command.member = member;
    command.readPassword = [password](std::string*) { return password; };
    std::ostringstream out, err;
    CommandContext context{disk, out, err};
    const int code = RunServe(command, context);
    return std::pair{code, out.str() + err.str()};
  };
  EXPECT_EQ(task(ServeAction::kSetPassword, "olga", "a long enough secret").first, kUsage) << "no such member";
  // The limit on length holds for a change of password as well as for a new member.
  EXPECT_EQ(task(ServeAction::kSetPassword, "ivan", "short").first, kUsage);
  const auto [setCode, setSaid] = task(ServeAction::kSetPassword, "ivan", "the new long secret");
  EXPECT_EQ(setCode, kScored) << setSaid;
  EXPECT_TRUE(PasswordMatches(*members->PasswordHashOf("ivan"), "the new long secret"));
  // Left alone, this session would last until 2099, and it is looked up one day after its start,
  // so only the removal of the member can have ended it.
  members->StartSession("token", {"ivan", "csrf"}, "2012-03-01 10:00:00", "2099-01-01 00:00:00");
  const auto [removeCode, removeSaid] = task(ServeAction::kRemoveMember, "ivan", std::nullopt);
  EXPECT_EQ(removeCode, kScored) << removeSaid;
  EXPECT_EQ(members->PasswordHashOf("ivan"), std::nullopt);
  EXPECT_EQ(members->SessionOf("token", "2012-03-02 10:00:00"), std::nullopt) << "signed out with the account";
  EXPECT_EQ(task(ServeAction::kRemoveMember, "ivan", std::nullopt).first, kUsage);
  std::vector<std::string> trail;
  // Asks for up to 10 events where three are expected, so a surplus one would show.
  for (const MemberEvent& event : members->Events(10)) trail.push_back(event.member + " " + event.event);
  // The newest comes first. The refused tasks, such as the repeated name, the short passwords and
  // the second removal, must leave no event.
  EXPECT_EQ(trail, (std::vector<std::string>{"ivan removed", "ivan password set", "ivan added"}));
}

}  // namespace
}  // namespace velmora
#endif

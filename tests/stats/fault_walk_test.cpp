// A failing disk at every step of a contest: each file operation of a reset
// in entry mode (station data stored), an intake with refusals and two
// results (claimed score, Cabrillo entry) fails in turn, one per run, in
// every way it can. After each run the files hold whole versions only, old
// or new, and a file that did not get its new version was reported to the
// operator under a score.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "stats/contest_state.h"
#include "stats/intake.h"
#include "stats/reset.h"
#include "stats/result.h"
#include "tests/stats/contest_fixture.h"
#include "tests/support/failing_platform.h"

namespace velmora::testing {
namespace {

constexpr const char* kOldIni = "[Settings]\r\nName=Old Name\r\nClub=OLD\r\nClaimed=7\r\n";
constexpr const char* kOldEntry = "START-OF-LOG: 2.0\r\nthe entry of the last run\r\nEND-OF-LOG:\r\n";
constexpr const char* kOldErrors = "VELMORA TEST UBN file UA3XYZ\r\n\r\nan earlier refusal\r\n";

struct Outcome {
  std::map<std::string, std::string> files;
  std::vector<std::string> results;  // the result texts, in order
};

Outcome RunContest(Platform& os, FakePlatform& disk) {
  ScriptedDialog dialog;
  dialog.result = StationDialog::kOk;
  dialog.typing = [](StationFields& f) {
    f.Name = "Ivan";
    f.Club = "RRC";
    f.SoapBox = "first\r\nsecond";
  };
  ContestState state(os, dialog);
  ResetRequest reset;
  reset.entryMode = 1;
  reset.myCall = "UA3XYZ";
  reset.myPrefix = "UA";
  reset.startTime = DateTime::FromCivil(2012, 3, 5, 8, 0, 0);
  reset.endTime = DateTime::FromCivil(2012, 3, 6, 8, 0, 0);
  ResetContest(state, reset);

  Outcome outcome;
  int score = 0;
  AddQso(state, ContestTest::Qso("UA3ABC", "80", "RTTY"));  // refused: a line in the ErrorLog
  AddQso(state, ContestTest::Qso("UA3ABC"));
  AddQso(state, ContestTest::Qso("DL1ABC", "40", "SSB"));
  outcome.results.push_back(ReportResult(state, &score));
  AddQso(state, ContestTest::Qso("UA1AAA", "20", "PSK"));  // refused
  AddQso(state, ContestTest::Qso("UA1AAA", "20", "CW", 12, 20));
  outcome.results.push_back(ReportResult(state, &score));
  outcome.files = disk.files;
  return outcome;
}

void Prepare(FakePlatform& disk) {
  disk.files["Plugins\\KORVA.ini"] = kOldIni;
  disk.files["UA3XYZ.cbr"] = kOldEntry;
  disk.files["error.ubn"] = kOldErrors;
  disk.files["cabrillo.ini"] = "X-EXTRA: kept\r\n";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(text.substr(at, end + 2 - at));
  }
  if (at < text.size()) lines.push_back(text.substr(at));  // a line without its end: never whole
  return lines;
}

// The score at the end of a result's score line.
std::string ScoreOf(const std::string& result) {
  const std::size_t line = result.find("Score: ");
  const std::size_t from = result.find(" = ", line) + 3;
  return result.substr(from, result.find('\r', from) - from);
}

bool Reported(const Outcome& outcome) {
  for (const std::string& text : outcome.results) {
    if (text.find("\r\n\r\nNot saved: ") != std::string::npos) return true;
  }
  return false;
}

TEST(FaultWalk, EveryFailureLeavesWholeFilesAndIsReported) {
  FakePlatform cleanDisk;
  Prepare(cleanDisk);
  FailingPlatform counting(cleanDisk);
  const Outcome clean = RunContest(counting, cleanDisk);
  ASSERT_FALSE(Reported(clean));
  const std::string& newIni = clean.files.at("Plugins\\KORVA.ini");
  const std::vector<std::string> cleanErrors = Lines(clean.files.at("error.ubn"));
  ASSERT_EQ(cleanErrors.size(), 4u);  // title, empty line, two refusals

  int runs = 0;
  std::map<FileOperation, int> perOperation;
  for (const FileOperation operation : kFileOperations) {
    const bool writes = operation == FileOperation::kAppend || operation == FileOperation::kAppendWhole;
    for (int nth = 0; nth < counting.count(operation); ++nth) {
      for (const Failure failure : {Failure::kRefused, Failure::kShortWrite, Failure::kDiskFull}) {
        if (!writes && failure != Failure::kRefused) continue;
        FakePlatform disk;
        Prepare(disk);
        FailingPlatform os(disk);
        os.FailAt(operation, nth, failure);
        const Outcome outcome = RunContest(os, disk);
        ASSERT_TRUE(os.failed());
        ++runs;
        ++perOperation[operation];
        std::ostringstream where;
        where << "operation " << static_cast<int>(operation) << " #" << nth << " failure "
              << static_cast<int>(failure);

        // The entry: the old one or one that a clean run writes, whole.
        const std::string& entry = outcome.files.at("UA3XYZ.cbr");
        const bool entryIsNew = entry == clean.files.at("UA3XYZ.cbr");
        EXPECT_TRUE(entryIsNew || entry == kOldEntry || entry.find("END-OF-LOG:\r\n") == entry.size() - 13)
            << where.str() << "\n" << entry;
        EXPECT_EQ(outcome.files.count("UA3XYZ.cbr.new"), 0u) << where.str();

        // The settings: every value old or new, the file in whole lines.
        const std::string& ini = outcome.files.at("Plugins\\KORVA.ini");
        for (const char* key : {"Name", "Club", "SoapBox", "Operators", "Category"}) {
          const auto value = LookUpProfileText(ini, "Settings", key);
          EXPECT_TRUE(value == LookUpProfileText(kOldIni, "Settings", key) ||
                      value == LookUpProfileText(newIni, "Settings", key))
              << where.str() << " key " << key;
        }
        // The claimed score of the last result that could store it.
        const auto claimed = LookUpProfileText(ini, "Settings", "Claimed");
        EXPECT_TRUE(claimed == "7" || claimed == ScoreOf(clean.results[0]) || claimed == ScoreOf(clean.results[1]))
            << where.str() << " claimed " << claimed.value_or("(none)");
        EXPECT_TRUE(ini.ends_with("\r\n")) << where.str();

        // The ErrorLog: the earlier contest's, or whole lines of this one
        // under its title; never an empty or untitled file.
        const std::string& errors = outcome.files.at("error.ubn");
        EXPECT_TRUE(errors == kOldErrors || errors.starts_with(cleanErrors[0] + cleanErrors[1])) << where.str();
        EXPECT_EQ(outcome.files.count("error.ubn.new"), 0u) << where.str();
        if (errors != kOldErrors) {
          for (const std::string& line : Lines(errors)) {
            EXPECT_NE(std::find(cleanErrors.begin(), cleanErrors.end(), line), cleanErrors.end())
                << where.str() << " line " << line;
          }
        }

        // Whatever did not get its new version was reported.
        const bool allNew = entryIsNew && ini == newIni && errors == clean.files.at("error.ubn");
        if (!allNew) {
          EXPECT_TRUE(Reported(outcome)) << where.str();
        }
      }
    }
  }
  // Every kind of operation the contest makes was failed at least once.
  for (const FileOperation operation : {FileOperation::kCreate, FileOperation::kAppend, FileOperation::kAppendWhole,
                                        FileOperation::kClose, FileOperation::kRead, FileOperation::kRename,
                                        FileOperation::kRemove, FileOperation::kProfileWrite}) {
    EXPECT_GT(perOperation[operation], 0) << static_cast<int>(operation);
  }
  RecordProperty("runs", runs);
  std::printf("fault walk: %d runs, each with one failed operation\n", runs);
}

}  // namespace
}  // namespace velmora::testing

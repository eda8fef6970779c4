// Every current entry written out for `velmora check`: the committee's
// category in the file, check logs apart, withdrawn entries left out,
// distinct files for calls that differ only in a "/", entries.csv saying
// what is where, and never into a folder that holds something.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "codec/sha256.h"
#include "store/entry_export.h"
#include "tests/robot/test_database.h"
#include "tests/support/scratch_folder.h"

namespace velmora {
namespace {

using testing::ScratchFolder;
using testing::TestDatabase;

TEST(WithCategoryTest, SetsTheCategoryAndKeepsEveryOtherByte) {
  struct Case {
    const char* name;
    std::string in, out;
  };
  // A category line is matched whatever its letter case and rewritten in upper case, but its line
  // end stays: "category: a-cw\n" becomes "CATEGORY: A-MIX\n". With no such line, an
  // X-VELMORA-CATEGORY line goes in right after START-OF-LOG, and a last line without an end gains
  // none.
  const Case cases[] = {
      {"a 2.0 entry", "START-OF-LOG: 2.0\r\nCALLSIGN: RA1AA\r\nCATEGORY: A-CW\r\nQSO: x\r\n",
       "START-OF-LOG: 2.0\r\nCALLSIGN: RA1AA\r\nCATEGORY: A-MIX\r\nQSO: x\r\n"},
      {"lower case, LF only", "start-of-log: 2.0\ncategory: a-cw\n", "start-of-log: 2.0\nCATEGORY: A-MIX\n"},
      {"the robot's own tag", "START-OF-LOG: 3.0\r\nX-VELMORA-CATEGORY: B-CW\r\n",
       "START-OF-LOG: 3.0\r\nX-VELMORA-CATEGORY: A-MIX\r\n"},
      {"no category at all", "START-OF-LOG: 3.0\r\nCALLSIGN: RA1AA\r\n",
       "START-OF-LOG: 3.0\r\nX-VELMORA-CATEGORY: A-MIX\r\nCALLSIGN: RA1AA\r\n"},
      {"a last line without its end", "START-OF-LOG: 2.0\r\nCATEGORY: A-CW", "START-OF-LOG: 2.0\r\nCATEGORY: A-MIX"},
  };
  for (const Case& one : cases) EXPECT_EQ(WithCategory(one.in, "A-MIX"), one.out) << one.name;
}

// Binary mode keeps CRLF as it is on every platform, which the exact comparisons below depend on.
// A file that can't be opened reads as an empty string, so a missing export shows up as a failed
// comparison, not as an exception.
std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class EntryExportTest : public ::testing::TestWithParam<DatabaseEngine> {};

TEST_P(EntryExportTest, WritesWhatTheCheckNeedsAsTheCommitteeRuled) {
  TestDatabase database(GetParam());
  // The skip returns from the test, so it has to come before the stores open the address.
  if (database.skipReason()) GTEST_SKIP() << *database.skipReason();
  auto entries = EntryStore::Open(database.address(), 2);
  auto rulings = RulingStore::Open(database.address(), 1);
  // The version goes into the original, and so into its hash, and into the form key and the X-V
  // line. RA1AA "1" and "2" are therefore two different forms, and an exported file tells which
  // version it came from.
  auto store = [&](const std::string& call, const std::string& version) {
    NewEntry entry;
    entry.facts.call = call;
    entry.facts.category = "A-CW";
    entry.original = "original of " + call + version;
    entry.facts.sha256 = Sha256Hex(entry.original);
    entry.cabrillo = "START-OF-LOG: 2.0\r\nCALLSIGN: " + call + "\r\nCATEGORY: A-CW\r\nX-V: " + version + "\r\n";
    entry.formKey = call + version;
    return entries->Store(entry, "2026-03-09 10:00:00");
  };
  store("RA1AA", "1");
  store("RA1AA", "2");
  // A "/" can't be part of a file name, and putting "_" in its place would give both of these
  // calls the same file.
  store("UA3XYZ/P", "1");
  store("UA3XYZ_P", "1");
  store("R9CL", "1");
  store("R0WD", "1");
  // One ruling of each kind; the two UA3XYZ calls have none and keep their own category.
  rulings->Change("RA1AA", {RulingKind::kCategory, "A-MIX"}, "ivan", "SSB in the log", "2026-03-10 10:00:00");
  rulings->Change("R9CL", {RulingKind::kCheckLog, ""}, "ivan", "asked for it", "2026-03-10 10:00:00");
  rulings->Change("R0WD", {RulingKind::kWithdraw, ""}, "ivan", "entrant withdrew", "2026-03-10 10:00:00");

  ScratchFolder scratch;
  const std::filesystem::path out = scratch.path() / "logs";
  const ExportSummary made = ExportEntries(*entries, *rulings, out.string());
  // RA1AA counts once despite its two versions, and with the two UA3XYZ calls that makes 3; the
  // check log and the withdrawn entry are counted apart.
  EXPECT_EQ(made.entries, 3);
  EXPECT_EQ(made.checkLogs, 1);
  EXPECT_EQ(made.withdrawn, 1);
  EXPECT_EQ(Read(out / "logs" / "RA1AA.log"), "START-OF-LOG: 2.0\r\nCALLSIGN: RA1AA\r\nCATEGORY: A-MIX\r\nX-V: 2\r\n")
      << "the latest version, in the committee's category";
  EXPECT_NE(Read(out / "logs" / "UA3XYZ_P.log").find("CALLSIGN: UA3XYZ_P\r\n"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(out / "check-logs" / "R9CL.log"));
  EXPECT_FALSE(std::filesystem::exists(out / "logs" / "R9CL.log"));
  EXPECT_FALSE(std::filesystem::exists(out / "logs" / "R0WD.log"));
  std::size_t logs = 0;
  // The comparison adds 1 for a .log file and 0 for anything else.
  for (const auto& file : std::filesystem::directory_iterator(out / "logs")) logs += file.path().extension() == ".log";
  EXPECT_EQ(logs, 3u) << "UA3XYZ/P and UA3XYZ_P each in a file of its own";
  const std::string csv = Read(out / "entries.csv");
  // The row starts with call, path relative to the export folder, category in force, status and
  // version. A withdrawn entry keeps its row but has an empty path, and a check log keeps the
  // category it was sent with.
  EXPECT_NE(csv.find("\"RA1AA\",\"logs/RA1AA.log\",\"A-MIX\",\"entry\",2,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\"R9CL\",\"check-logs/R9CL.log\",\"A-CW\",\"check log\",1,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\"R0WD\",\"\",\"A-CW\",\"withdrawn\",1,"), std::string::npos) << csv;

  // Never over what is there.
  try {
    ExportEntries(*entries, *rulings, out.string());
    // This failure doesn't end the test, so the file is still compared below.
    ADD_FAILURE() << "exported into a folder with files";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("is not empty"), std::string::npos) << error.what();
  }
  // The refusal has to come before anything is written: the earlier file is still whole.
  EXPECT_EQ(Read(out / "logs" / "RA1AA.log"), "START-OF-LOG: 2.0\r\nCALLSIGN: RA1AA\r\nCATEGORY: A-MIX\r\nX-V: 2\r\n");
}

INSTANTIATE_TEST_SUITE_P(BothEngines, EntryExportTest,
                         ::testing::Values(DatabaseEngine::kSqlite, DatabaseEngine::kPostgres),
                         testing::EngineParameterName);

}  // namespace
}  // namespace velmora

// The built plug-in in a folder that a hostile or broken system prepared:
// garbage and huge files, folders and links where files belong, read-only
// files, callsigns that look like paths or carry line breaks. Nothing may
// crash, nothing may be written outside the folder, and what cannot be
// saved is said under the score.
#include "tests/interface/stats_host.h"

#include <random>

namespace velmora::testing {
namespace {

class HostileFiles : public StatsHost {
 protected:
  ScratchFolder outside;  // where links point; never to be written

  void SetUp() override {
    StatsHost::SetUp();
    std::filesystem::current_path(folder.path());
    std::filesystem::create_directory(folder.path() / "Plugins");
    outside.Write("kept.txt", "outside");
  }

  std::string Result() {
    int score = 0;
    const char* text = Entry<GetResult0Fn>("GetResult0")(&score);
    return text ? text : "(null)";
  }

  void LogOneQso() {
    OleDateTime at{kQsoAt0905, 0};
    Qso qso;
    qso.time = &at;
    ASSERT_EQ(CallQso("AddData0", qso), 1);
  }

  void ExpectOutsideUntouched() {
    EXPECT_EQ(outside.Read("kept.txt"), "outside");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(outside.path())) ++files;
    EXPECT_EQ(files, 1u);
  }
};

TEST_F(HostileFiles, GarbageAndHugeSettingsAndHeaderFiles) {
  std::mt19937 random(3);
  std::string garbage(100000, '\0');
  for (char& c : garbage) c = static_cast<char>(random());
  const std::string hugeLine(10 * 1024 * 1024, 'x');
  for (const auto& [ini, extra] : {std::pair{garbage, hugeLine}, std::pair{hugeLine, garbage}}) {
    folder.Write("Plugins/KORVA.ini", ini);
    folder.Write("cabrillo.ini", extra);
    ASSERT_EQ(Reset(1, "UA3XYZ", "UA"), 1);
    LogOneQso();
    const std::string text = Result();
    EXPECT_EQ(text.find("Not saved"), std::string::npos) << text.substr(text.find("Score"));
    const std::string entry = folder.Read("UA3XYZ.cbr");
    EXPECT_NE(entry.find(extra), std::string::npos);  // the extra header whole
    EXPECT_TRUE(entry.ends_with("END-OF-LOG:\r\n"));
    // The settings file keeps what it held, with the claimed score added.
    const std::string after = folder.Read("Plugins/KORVA.ini");
    EXPECT_NE(after.find(ini.substr(0, 1000)), std::string::npos);
    EXPECT_NE(after.find("Claimed=4\r\n"), std::string::npos);
  }
}

TEST_F(HostileFiles, FoldersWhereFilesBelongAreReported) {
  std::filesystem::create_directory(folder.path() / "Plugins" / "KORVA.ini");
  std::filesystem::create_directory(folder.path() / "cabrillo.ini");
  std::filesystem::create_directory(folder.path() / "error.ubn");
  ASSERT_EQ(Reset(1, "UA3XYZ", "UA"), 1);
  LogOneQso();
  const std::string text = Result();
  const std::string problems = text.substr(text.find("Score: "));
  EXPECT_NE(problems.find("Not saved: the list of refused QSOs (error.ubn: "), std::string::npos) << problems;
  EXPECT_NE(problems.find("Not saved: the claimed score (Plugins\\KORVA.ini: "), std::string::npos) << problems;
  EXPECT_NE(problems.find("Not saved: the Cabrillo entry UA3XYZ.cbr (cabrillo.ini: "), std::string::npos)
      << problems;
  EXPECT_FALSE(folder.Exists("UA3XYZ.cbr"));  // an entry without its extra lines is not written
}

TEST_F(HostileFiles, LinksAreNeverWrittenThrough) {
  std::filesystem::create_symlink(outside.path() / "missing.ini", folder.path() / "cabrillo.ini");
  std::filesystem::create_symlink(outside.path() / "kept.txt", folder.path() / "UA3XYZ.cbr.new");
  std::filesystem::create_symlink(outside.path() / "kept.txt", folder.path() / "UA3XYZ.cbr");
  std::filesystem::create_symlink(outside.path() / "new.ini", folder.path() / "Plugins" / "KORVA.ini.new");
  ASSERT_EQ(Reset(1, "UA3XYZ", "UA"), 1);
  LogOneQso();
  const std::string text = Result();
  EXPECT_EQ(text.find("Not saved"), std::string::npos) << text.substr(text.find("Score"));
  EXPECT_FALSE(std::filesystem::is_symlink(folder.path() / "UA3XYZ.cbr"));
  EXPECT_TRUE(folder.Read("UA3XYZ.cbr").starts_with("START-OF-LOG: 2.0\r\n"));
  EXPECT_EQ(std::filesystem::symlink_status(folder.path() / "UA3XYZ.cbr.new").type(),
            std::filesystem::file_type::not_found);
  ExpectOutsideUntouched();

  // A link in the ErrorLog's place, or in its new file's, is replaced by
  // the list itself, as the entry's is: nothing is written through it.
  std::filesystem::remove(folder.path() / "error.ubn");
  std::filesystem::create_symlink(outside.path() / "kept.txt", folder.path() / "error.ubn");
  std::filesystem::create_symlink(outside.path() / "kept.txt", folder.path() / "error.ubn.new");
  ASSERT_EQ(Reset(0, "UA3XYZ", "UA"), 1);
  const std::string again = Result();
  EXPECT_EQ(again.find("Not saved"), std::string::npos) << again;
  EXPECT_FALSE(std::filesystem::is_symlink(folder.path() / "error.ubn"));
  EXPECT_EQ(folder.Read("error.ubn"), "VELMORA TEST UBN file UA3XYZ\r\n\r\n");
  EXPECT_EQ(std::filesystem::symlink_status(folder.path() / "error.ubn.new").type(),
            std::filesystem::file_type::not_found);
  ExpectOutsideUntouched();
}

TEST_F(HostileFiles, ReadOnlyFilesKeepTheirProtection) {
  folder.Write("UA3XYZ.cbr", "the entry sent already\r\n");
  folder.Write("Plugins/KORVA.ini", "[Settings]\r\nClaimed=1\r\n");
  const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read;
  std::filesystem::permissions(folder.path() / "UA3XYZ.cbr", readOnly);
  std::filesystem::permissions(folder.path() / "Plugins" / "KORVA.ini", readOnly);
  ASSERT_EQ(Reset(1, "UA3XYZ", "UA"), 1);
  LogOneQso();
  const std::string text = Result();
  EXPECT_NE(text.find("Not saved: the Cabrillo entry UA3XYZ.cbr (UA3XYZ.cbr: the file is read-only)"),
            std::string::npos);
  EXPECT_NE(text.find("Not saved: the claimed score (Plugins\\KORVA.ini: the file is read-only)"),
            std::string::npos);
  EXPECT_EQ(folder.Read("UA3XYZ.cbr"), "the entry sent already\r\n");
  EXPECT_EQ(std::filesystem::status(folder.path() / "UA3XYZ.cbr").permissions(), readOnly);
  EXPECT_EQ(folder.Read("Plugins/KORVA.ini"), "[Settings]\r\nClaimed=1\r\n");
}

// The extra header file is only read: a read-only one (or one in a
// read-only folder) is copied like any other.
TEST_F(HostileFiles, AReadOnlyExtraHeaderIsCopied) {
  folder.Write("cabrillo.ini", "X-CLUB-NOTE: read-only\r\n");
  std::filesystem::permissions(folder.path() / "cabrillo.ini",
                               std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  ASSERT_EQ(Reset(1, "UA3XYZ", "UA"), 1);
  LogOneQso();
  const std::string text = Result();
  EXPECT_EQ(text.find("Not saved"), std::string::npos);
  EXPECT_NE(folder.Read("UA3XYZ.cbr").find("SOAPBOX: \r\nX-CLUB-NOTE: read-only\r\nQSO: "), std::string::npos);
}

TEST_F(HostileFiles, CallsignsStayNamesInTheFolderAndLinesInTheFiles) {
  const std::pair<const char*, const char*> calls[] = {
      {"../../x", ".._.._x.cbr"},
      {"C:\\x", "C__x.cbr"},
      {"NUL", "_NUL.cbr"},
      {"UA3XYZ\r\nCATEGORY: FAKE", "UA3XYZCATEGORY_ FAKE.cbr"},
  };
  for (const auto& [call, file] : calls) {
    ASSERT_EQ(Reset(1, call, "UA"), 1);
    LogOneQso();
    const std::string text = Result();
    EXPECT_EQ(text.find("Not saved"), std::string::npos) << call;
    const std::string entry = folder.Read(file);
    ASSERT_FALSE(entry.empty()) << call;
    EXPECT_EQ(entry.find("\r\nCATEGORY: FAKE\r\n"), std::string::npos) << call;
    // No line break of its own anywhere: the title and the header lines.
    EXPECT_EQ(folder.Read("error.ubn").find("\r\r"), std::string::npos);
    EXPECT_EQ(text.find("Contestant: UA3XYZ\r\nCATEGORY"), std::string::npos);
  }
  ExpectOutsideUntouched();
  EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path().parent_path() / "x.cbr"));
}

}  // namespace
}  // namespace velmora::testing

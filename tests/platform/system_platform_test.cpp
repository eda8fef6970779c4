// The real platform of this build, in a scratch folder: natively on Linux and
// under Wine for the Windows implementation.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/platform.h"
#include "tests/support/scratch_folder.h"

namespace velmora {
namespace {

using testing::ScratchFolder;

// Paths reach the platform with backslashes and the results are read with forward slashes, so the
// platform has to take a backslash as separator on Linux too.
TEST(SystemPlatform, WritesBytesUnchangedAndReplacesFiles) {
  ScratchFolder folder;
  Platform& os = SystemPlatform();
  std::filesystem::create_directory(folder.path() / "Plugins");

  std::unique_ptr<OutputFile> file;
  ASSERT_TRUE(os.CreateOutputFile("Plugins\\out.txt", FileCreation::kTruncate, &file).ok());
  ASSERT_NE(file, nullptr);
  // The text mixes CRLF, a bare LF and an end without a line break. A stream in Windows text mode
  // would turn the bare LF into CRLF and the comparison would fail.
  EXPECT_TRUE(file->Append("line\r\nbare\nend").ok());
  EXPECT_TRUE(file->Flush().ok());
  EXPECT_EQ(folder.Read("Plugins/out.txt"), "line\r\nbare\nend");  // on disk before closing
  EXPECT_TRUE(file->Close().ok());
  EXPECT_FALSE(file->Append("more").ok());

  // Truncates an existing file.
  ASSERT_TRUE(os.CreateOutputFile("Plugins\\out.txt", FileCreation::kTruncate, &file).ok());
  EXPECT_TRUE(file->Close().ok());
  EXPECT_EQ(folder.Read("Plugins/out.txt"), "");

  // The pointer still holds the closed file from above, so finding null shows that the failed call
  // cleared it. The missing parent folder is not created on the way.
  EXPECT_FALSE(os.CreateOutputFile("Missing\\out.txt", FileCreation::kTruncate, &file).ok());
  EXPECT_EQ(file, nullptr);
  EXPECT_FALSE(folder.Exists("Missing"));

  folder.Write("new.tmp", "new");
  folder.Write("old.txt", "old");
  EXPECT_TRUE(os.RenameOver("new.tmp", "old.txt").ok());
  EXPECT_EQ(folder.Read("old.txt"), "new");
  EXPECT_FALSE(folder.Exists("new.tmp"));
  // new.tmp went away with the first rename, so this one has no source. It must fail without
  // touching the target: old.txt is still there for the next line to remove.
  EXPECT_FALSE(os.RenameOver("new.tmp", "old.txt").ok());
  EXPECT_TRUE(os.RemoveFile("old.txt").ok());
  EXPECT_FALSE(os.RemoveFile("old.txt").ok());
}

TEST(SystemPlatform, ReadsExistingFilesWholeAndTellsAMissingOne) {
  ScratchFolder folder;
  Platform& os = SystemPlatform();
  // Text left in the string beforehand shows that a failed read empties it, so old contents cannot
  // be mistaken for the file's.
  std::string bytes = "stale";
  const Status missing = os.ReadFile("cabrillo.ini", &bytes);
  EXPECT_TRUE(missing.notFound());
  EXPECT_EQ(bytes, "");
  EXPECT_FALSE(folder.Exists("cabrillo.ini"));  // reading creates nothing

  // The length is given because the constructor would otherwise stop at the zero byte, after 8
  // bytes: 6 of text and 2 for CRLF. With 0x00, 0x1A and 0xFF that makes 11. Byte 0x1A ends a file
  // read in Windows text mode, so the read must be binary.
  folder.Write("cabrillo.ini", std::string("X-A: 1\r\n\0\x1a\xff", 11));
  EXPECT_TRUE(os.ReadFile("cabrillo.ini", &bytes).ok());
  EXPECT_EQ(bytes, std::string("X-A: 1\r\n\0\x1a\xff", 11));

  // A read-only file reads as well as any other.
  std::filesystem::permissions(folder.path() / "cabrillo.ini", std::filesystem::perms::owner_read |
                                                                   std::filesystem::perms::group_read);
  EXPECT_TRUE(os.ReadFile("cabrillo.ini", &bytes).ok());
  EXPECT_EQ(bytes.size(), 11u);
  // Windows refuses to delete a read-only file, so write permission comes back before the test
  // ends.
  std::filesystem::permissions(folder.path() / "cabrillo.ini", std::filesystem::perms::owner_all);

  std::filesystem::create_directory(folder.path() / "folder.ini");
  // The name exists but is no readable file, so the status is an error other than not found. The
  // string held 11 bytes from the last read and must be emptied here too.
  const Status folderRead = os.ReadFile("folder.ini", &bytes);
  EXPECT_FALSE(folderRead.ok());
  EXPECT_FALSE(folderRead.notFound());
  EXPECT_EQ(bytes, "");
}

TEST(SystemPlatform, AnExclusiveFileMustBeNew) {
  ScratchFolder folder;
  Platform& os = SystemPlatform();
  std::unique_ptr<OutputFile> file;
  ASSERT_TRUE(os.CreateOutputFile("a.new", FileCreation::kExclusive, &file).ok());
  EXPECT_TRUE(file->AppendWhole("mine").ok());
  EXPECT_TRUE(file->Close().ok());
  EXPECT_FALSE(os.CreateOutputFile("a.new", FileCreation::kExclusive, &file).ok());
  EXPECT_EQ(folder.Read("a.new"), "mine");
  std::filesystem::create_directory(folder.path() / "b.new");
  EXPECT_FALSE(os.CreateOutputFile("b.new", FileCreation::kExclusive, &file).ok());
}

// POSIX rename looks at the permissions of the folder, not of the target, and would replace a
// read-only file. The platform has to refuse on every system, name the target in the status and
// leave both files as they were.
TEST(SystemPlatform, AReadOnlyFileIsNotReplaced) {
  ScratchFolder folder;
  Platform& os = SystemPlatform();
  folder.Write("entry.cbr", "the entry");
  folder.Write("entry.cbr.new", "another");
  std::filesystem::permissions(folder.path() / "entry.cbr", std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::group_read);
  const Status status = os.RenameOver("entry.cbr.new", "entry.cbr");
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.path(), "entry.cbr");
  EXPECT_EQ(folder.Read("entry.cbr"), "the entry");
  EXPECT_EQ(folder.Read("entry.cbr.new"), "another");
  std::filesystem::permissions(folder.path() / "entry.cbr", std::filesystem::perms::owner_all);
}

TEST(Folders, TheSameFileUnderAnotherSpelling) {
  ScratchFolder folder;
  folder.Write("log.adi", "log");
  folder.Write("other.adi", "log");
  Platform& os = Utf8SystemPlatform();
  ASSERT_TRUE(os.MakeFolder("logs").ok());
  EXPECT_TRUE(os.AreSameFile("log.adi", "./log.adi"));
  // The path goes down into logs and up again, so the folder must exist for it to resolve.
  // Comparing the path strings would not find the two equal.
  EXPECT_TRUE(os.AreSameFile("log.adi", InFolder("logs", "../log.adi")));
  EXPECT_TRUE(os.AreSameFile("logs", "logs/."));
  EXPECT_FALSE(os.AreSameFile("log.adi", "other.adi"));  // equal bytes are not the same file
  EXPECT_FALSE(os.AreSameFile("log.adi", "missing.adi"));
  // Equal spelling is not enough: with no file behind the name the answer is false.
  EXPECT_FALSE(os.AreSameFile("missing.adi", "missing.adi"));
}

TEST(Folders, ListsRegularFilesSortedAndMakesNestedFolders) {
  ScratchFolder folder;
  Platform& os = Utf8SystemPlatform();
  ASSERT_TRUE(os.MakeFolder(InFolder("logs", "inner")).ok());
  ASSERT_TRUE(os.MakeFolder("logs").ok());  // existing: fine
  folder.Write("logs/ua3xyz.adi", "a");
  folder.Write("logs/RA3ABC.log", "b");
  std::unique_ptr<OutputFile> cyrillic;  // through the platform: a UTF-8 name on every system
  ASSERT_TRUE(
      os.CreateOutputFile(InFolder("logs", "\xd0\xbb\xd0\xbe\xd0\xb3.cbr"), FileCreation::kTruncate, &cyrillic).ok());
  ASSERT_TRUE(cyrillic->Close().ok());
  std::vector<std::string> names{"left over"};
  ASSERT_TRUE(os.ListFiles("logs", &names).ok());
  // Names sort by byte value: R is 0x52, u is 0x75 and the Cyrillic name begins with 0xD0. The
  // subfolder inner is left out, and the earlier content of the vector is gone.
  EXPECT_EQ(names, (std::vector<std::string>{"RA3ABC.log", "ua3xyz.adi", "\xd0\xbb\xd0\xbe\xd0\xb3.cbr"}));

  names = {"left over"};
  const Status missing = os.ListFiles("nowhere", &names);
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.path(), "nowhere");
  EXPECT_TRUE(names.empty());
  const Status blocked = os.MakeFolder(InFolder(InFolder("logs", "ua3xyz.adi"), "out"));  // a file in the way
  EXPECT_FALSE(blocked.ok());
  EXPECT_NE(blocked.ToString().find("ua3xyz.adi"), std::string::npos);

  const std::string program = os.ProgramFolder();
  ASSERT_FALSE(program.empty());
  EXPECT_TRUE(program.back() == '/' || program.back() == '\\');
  // The bytes are UTF-8, and going through u8string makes the path read them so. A plain string
  // would be taken in the local code page on Windows.
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(std::u8string(program.begin(), program.end()))));
}

TEST(SystemPlatform, UtcClockAgreesWithTheSystemClock) {
  using namespace std::chrono;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // The platform's reading lies between two readings of the system clock. When both fall in the
    // same minute, so must the one between, and hour and minute can be compared exactly.
    const auto before = floor<seconds>(system_clock::now());
    const DateTime now = SystemPlatform().UtcNow();
    const auto after = floor<seconds>(system_clock::now());
    if (floor<minutes>(before) != floor<minutes>(after)) continue;  // crossed a minute: ask again
    const hh_mm_ss time{before - floor<days>(before)};
    EXPECT_EQ(now.Hour(), time.hours().count());
    EXPECT_EQ(now.Minute(), time.minutes().count());
    const year_month_day date{floor<days>(before)};
    EXPECT_EQ(now.Civil()->year, static_cast<int>(date.year()));
    return;
  }
  FAIL() << "the minute changed on every attempt";
}

TEST(SystemPlatform, StartingAMissingProgramIsQuiet) {
  ScratchFolder folder;
  SystemPlatform().StartProgram(".\\Plugins\\Pelkar.exe");
  EXPECT_FALSE(folder.Exists("Plugins"));
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The profile store's contract, the same for the Win32 functions and for the
// POSIX implementation.
class ProfileStore : public ::testing::Test {
 protected:
  testing::ScratchFolder folder;
  Platform& os = SystemPlatform();
  const std::string ini = "Plugins\\KORVA.ini";

  // WriteProfileValue does not make a missing folder, as ProfileStoreWithoutFolder checks, so the
  // fixture makes it.
  void SetUp() override { std::filesystem::create_directory(folder.path() / "Plugins"); }
};

TEST_F(ProfileStore, WrittenValuesReadBackUnchanged) {
  // Claimed comes twice: its second write has to replace the first, and the other keys must
  // outlive it.
  const std::pair<const char*, const char*> values[] = {
      {"Claimed", "20"}, {"Name", "Ivan Petrov"}, {"SoapBox", "first<CR><LF>second"}, {"Claimed", "-1"},
      {"Email", "ua3xyz@example.org"}, {"Address", "Moscow, 1 Lenina st. 5"}};
  for (const auto& [key, value] : values) {
    EXPECT_TRUE(os.WriteProfileValue(ini, "Settings", key, value).ok()) << key;
    EXPECT_EQ(os.ReadProfileValue(ini, "Settings", key, "(default)"), value) << key;
  }
  EXPECT_EQ(os.ReadProfileValue(ini, "Settings", "Name", "(default)"), "Ivan Petrov");
  const std::string text = folder.Read("Plugins/KORVA.ini");
  // Ten characters of bracketed section name and two of line break make 12. The file starts with
  // them, so there is no byte order mark.
  EXPECT_EQ(text.substr(0, 12), "[Settings]\r\n");
  EXPECT_NE(text.find("Claimed=-1\r\n"), std::string::npos);
  EXPECT_NE(text.find("Name=Ivan Petrov\r\n"), std::string::npos);
}

TEST_F(ProfileStore, MissingFileSectionOrKeyGivesTheDefault) {
  EXPECT_EQ(os.ReadProfileValue(ini, "Settings", "Name", "fallback"), "fallback");
  EXPECT_FALSE(folder.Exists("Plugins/KORVA.ini"));  // reading creates nothing
  folder.Write("Plugins/KORVA.ini", "[Other]\r\nName=other\r\n");
  EXPECT_EQ(os.ReadProfileValue(ini, "Settings", "Name", "fallback"), "fallback");
  folder.Write("Plugins/KORVA.ini", "[Settings]\r\nClub=RRC\r\n");
  EXPECT_EQ(os.ReadProfileValue(ini, "Settings", "Name", ""), "");
  EXPECT_EQ(os.ReadProfileValue(ini, "Settings", "Club", ""), "RRC");
}

TEST_F(ProfileStore, OtherSectionsAndKeysSurviveAWrite) {
  folder.Write("Plugins/KORVA.ini", "[Other]\r\nName=other\r\n[Settings]\r\nClub=RRC\r\nClaimed=1\r\n");
  EXPECT_TRUE(os.WriteProfileValue(ini, "Settings", "Claimed", "20").ok());
  EXPECT_EQ(os.ReadProfileValue(ini, "Other", "Name", ""), "other");
  EXPECT_EQ(os.ReadProfileValue(ini, "Settings", "Club", ""), "RRC");
  EXPECT_EQ(os.ReadProfileValue(ini, "Settings", "Claimed", ""), "20");
  // The whole file is compared: the key is replaced on its own line, and the order of sections and
  // keys stays.
  EXPECT_EQ(folder.Read("Plugins/KORVA.ini"), "[Other]\r\nName=other\r\n[Settings]\r\nClub=RRC\r\nClaimed=20\r\n");
}

TEST_F(ProfileStore, AReadOnlyFileIsLeftAsItIs) {
  folder.Write("Plugins/KORVA.ini", "[Settings]\r\nClaimed=1\r\n");
  const auto path = folder.path() / "Plugins" / "KORVA.ini";
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  EXPECT_FALSE(os.WriteProfileValue(ini, "Settings", "Claimed", "20").ok());
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  EXPECT_EQ(folder.Read("Plugins/KORVA.ini"), "[Settings]\r\nClaimed=1\r\n");
}

// A value of 12,000 bytes is written without error, and reading gives back its first 9,999. The
// test leaves open what the file itself holds.
TEST_F(ProfileStore, LongValuesAreCutAt9999Bytes) {
  const std::string value(12000, 'x');
  EXPECT_TRUE(os.WriteProfileValue(ini, "Settings", "SoapBox", value).ok());
  EXPECT_EQ(os.ReadProfileValue(ini, "Settings", "SoapBox", ""), value.substr(0, 9999));
}

// This test does without the fixture because Plugins must be missing. The empty scratch folder
// shows that the failed write left no temporary file either, and reading still gives the default.
TEST(ProfileStoreWithoutFolder, WriteFailsQuietlyAndCreatesNothing) {
  testing::ScratchFolder folder;
  EXPECT_FALSE(SystemPlatform().WriteProfileValue("Plugins\\KORVA.ini", "Settings", "Claimed", "20").ok());
  EXPECT_FALSE(folder.Exists("Plugins"));
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  EXPECT_EQ(SystemPlatform().ReadProfileValue("Plugins\\KORVA.ini", "Settings", "Claimed", "none"), "none");
}

}  // namespace
}  // namespace velmora

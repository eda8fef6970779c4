// The POSIX INI store writes a new file beside the old one and moves it
// over. Every way that can fail leaves the old file as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/support/scratch_folder.h"

namespace velmora {
namespace {

constexpr const char* kIni = "Plugins\\KORVA.ini";
constexpr const char* kGood = "[Settings]\r\nName=Ivan\r\nClub=RRC\r\n";

class ProfileStoreFailure : public ::testing::Test {
 protected:
  testing::ScratchFolder folder;
  Platform& os = SystemPlatform();

  void SetUp() override {
    std::filesystem::create_directory(folder.path() / "Plugins");
    folder.Write("Plugins/KORVA.ini", kGood);
  }
};

TEST_F(ProfileStoreFailure, TheNewFileCannotBeMade) {
  std::filesystem::create_directory(folder.path() / "Plugins" / "KORVA.ini.new");  // in the way
  const Status status = os.WriteProfileValue(kIni, "Settings", "Claimed", "20");
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.path(), "Plugins\\KORVA.ini.new");
  EXPECT_EQ(folder.Read("Plugins/KORVA.ini"), kGood);
}

TEST_F(ProfileStoreFailure, AFileThatCannotBeReadIsNeverReplaced) {
  // A folder in the file's place cannot be read as a file, whoever runs the
  // test; the store must not take that for a missing file and write anew.
  std::filesystem::remove(folder.path() / "Plugins" / "KORVA.ini");
  std::filesystem::create_directories(folder.path() / "Plugins" / "KORVA.ini" / "inside");
  const Status status = os.WriteProfileValue(kIni, "Settings", "Claimed", "20");
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.path(), kIni);
  EXPECT_FALSE(folder.Exists("Plugins/KORVA.ini.new"));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "Plugins" / "KORVA.ini" / "inside"));
}

TEST_F(ProfileStoreFailure, AFileWithoutReadPermissionIsNeverReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads whatever the permissions say";
  const auto path = folder.path() / "Plugins" / "KORVA.ini";
  ::chmod(path.c_str(), 0);
  EXPECT_FALSE(os.WriteProfileValue(kIni, "Settings", "Claimed", "20").ok());
  ::chmod(path.c_str(), 0644);
  EXPECT_EQ(folder.Read("Plugins/KORVA.ini"), kGood);
  EXPECT_FALSE(folder.Exists("Plugins/KORVA.ini.new"));
}

}  // namespace
}  // namespace velmora

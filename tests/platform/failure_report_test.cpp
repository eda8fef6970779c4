// Failures of the real platform name the file and give the OS's reason.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/support/scratch_folder.h"

namespace velmora {
namespace {

// Each call runs against an empty scratch folder that is the current directory, so the relative
// names can't resolve: the folder Missing and both absent files don't exist.
TEST(PlatformFailures, NameTheFileAndTheReason) {
  testing::ScratchFolder folder;
  Platform& os = SystemPlatform();
  std::unique_ptr<OutputFile> file;
  std::string bytes;
  const Status statuses[] = {
      os.CreateOutputFile("Missing\\out.txt", FileCreation::kTruncate, &file),
      os.ReadFile("Missing\\cabrillo.ini", &bytes),
      os.RenameOver("absent.new", "absent.cbr"),
      os.RemoveFile("absent.cbr"),
      os.WriteProfileValue("Missing\\KORVA.ini", "Settings", "Claimed", "20"),
  };
  // Matched to `statuses` by index, so both arrays must change together. The third entry shows
  // that a failed rename reports its destination, absent.cbr, and not the source absent.new.
  const char* paths[] = {"Missing\\out.txt", "Missing\\cabrillo.ini", "absent.cbr", "absent.cbr",
                         "Missing\\KORVA.ini"};
  for (std::size_t at = 0; at < std::size(statuses); ++at) {
    const Status& status = statuses[at];
    EXPECT_FALSE(status.ok()) << paths[at];
    // The INI store may name the file it writes beside the INI file.
    EXPECT_EQ(status.path().rfind(paths[at], 0), 0u) << status.path();
    EXPECT_FALSE(status.reason().empty()) << paths[at];
    EXPECT_EQ(status.ToString(), status.path() + ": " + status.reason());
  }
  // A default-constructed Status stands for success and prints without a path or colon.
  EXPECT_EQ(Status().ToString(), "OK");
}

TEST(PlatformFailures, AFileFailsForGoodOnceClosed) {
  testing::ScratchFolder folder;
  std::unique_ptr<OutputFile> file;
  ASSERT_TRUE(SystemPlatform().CreateOutputFile("out.txt", FileCreation::kTruncate, &file).ok());
  ASSERT_TRUE(file->Close().ok());
  // The braces evaluate left to right, all after the successful Close above. A second Close is
  // thus an error too, and the closed file must still know its path.
  for (const Status& status : {file->Append("x"), file->Flush(), file->Close()}) {
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.path(), "out.txt");
  }
}

}  // namespace
}  // namespace velmora

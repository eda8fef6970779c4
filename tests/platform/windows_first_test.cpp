// <windows.h> first, as a Win32 source would have it: its macros
// (ReplaceFile, WriteProfileString, CreateFile, ...) must not rename any
// method of the platform interface, or this file would call methods that the
// implementation never defined. Every method is called through Platform&.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/support/plugin_library.h"
#include "tests/support/scratch_folder.h"

namespace velmora {
namespace {

TEST(WindowsHeaderFirst, EveryPlatformMethodIsReachedThroughTheInterface) {
  testing::ScratchFolder folder;
  std::filesystem::create_directory(folder.path() / "Plugins");
  Platform& os = SystemPlatform();

  std::unique_ptr<OutputFile> file;
  ASSERT_TRUE(os.CreateOutputFile("Plugins\\a.txt", FileCreation::kTruncate, &file).ok());
  EXPECT_TRUE(file->Append("by").ok());
  EXPECT_TRUE(file->AppendWhole("tes").ok());
  EXPECT_TRUE(file->Flush().ok());
  EXPECT_TRUE(file->Close().ok());

  std::string bytes;
  EXPECT_TRUE(os.ReadFile("Plugins\\a.txt", &bytes).ok());
  EXPECT_EQ(bytes, "bytes");
  EXPECT_TRUE(os.RenameOver("Plugins\\a.txt", "Plugins\\b.txt").ok());
  EXPECT_EQ(folder.Read("Plugins/b.txt"), "bytes");
  EXPECT_TRUE(os.RemoveFile("Plugins\\b.txt").ok());

  EXPECT_TRUE(os.WriteProfileValue("Plugins\\KORVA.ini", "Settings", "Claimed", "20").ok());
  EXPECT_EQ(os.ReadProfileValue("Plugins\\KORVA.ini", "Settings", "Claimed", ""), "20");

  EXPECT_EQ(os.UtcNow().status, DateTimeStatus::kValid);
  os.StartProgram(".\\Plugins\\NoSuchProgram.exe");  // not there: nothing happens
  EXPECT_EQ(testing::CaptureOperatorMessage([&] { os.ShowMessage("shown"); }), "shown");
}

}  // namespace
}  // namespace velmora

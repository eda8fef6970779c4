// What the POSIX platform does about links and a disk that fills up.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/folder_sync.h"
#include "platform/platform.h"
#include "tests/support/scratch_folder.h"

namespace velmora {
namespace {

using testing::ScratchFolder;

// Files written through a link would land wherever the link points.
TEST(PosixFiles, NoFileIsWrittenThroughALink) {
  ScratchFolder folder;
  ScratchFolder outside;  // now the current directory; the test works in `folder`
  std::filesystem::current_path(folder.path());
  Platform& os = SystemPlatform();
  const auto target = outside.path() / "target.txt";
  std::filesystem::create_symlink(target, folder.path() / "dangling.cbr.new");
  outside.Write("kept.txt", "outside");
  std::filesystem::create_symlink(outside.path() / "kept.txt", folder.path() / "error.ubn");

  std::unique_ptr<OutputFile> file;
  EXPECT_FALSE(os.CreateOutputFile("dangling.cbr.new", FileCreation::kExclusive, &file).ok());
  const Status truncate = os.CreateOutputFile("error.ubn", FileCreation::kTruncate, &file);
  EXPECT_FALSE(truncate.ok());
  EXPECT_EQ(truncate.ToString(), "error.ubn: a symbolic link stands in its place");
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(outside.Read("kept.txt"), "outside");

  // Moving a file over a link replaces the link, not what it points to.
  folder.Write("entry.cbr.new", "entry");
  std::filesystem::create_symlink(outside.path() / "kept.txt", folder.path() / "entry.cbr");
  EXPECT_TRUE(os.RenameOver("entry.cbr.new", "entry.cbr").ok());
  EXPECT_FALSE(std::filesystem::is_symlink(folder.path() / "entry.cbr"));
  EXPECT_EQ(folder.Read("entry.cbr"), "entry");
  EXPECT_EQ(outside.Read("kept.txt"), "outside");
}

// A file-size limit makes the disk "full" in the middle of a write: the
// write that crosses it stops halfway, as on a full disk.
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = ::signal(SIGXFSZ, SIG_IGN);  // the limit's signal would end the test
  }
  void TearDown() override {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previous_);
  }
  void LimitFilesTo(rlim_t bytes) {
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(FullDisk, AWholeAppendIsCutBackToTheLastWholeLine) {
  ScratchFolder folder;
  std::unique_ptr<OutputFile> file;
  ASSERT_TRUE(SystemPlatform().CreateOutputFile("error.ubn", FileCreation::kTruncate, &file).ok());
  ASSERT_TRUE(file->AppendWhole("first line\r\n").ok());
  LimitFilesTo(20);
  const Status status = file->AppendWhole("second line, too long to fit\r\n");
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.path(), "error.ubn");
  EXPECT_EQ(folder.Read("error.ubn"), "first line\r\n");
  // What fits still goes in, after the cut.
  EXPECT_TRUE(file->AppendWhole("third\r\n").ok());
  EXPECT_EQ(folder.Read("error.ubn"), "first line\r\nthird\r\n");
}

// A folder's entries reach the disk after a rename; what is no folder says so.
TEST(PosixFiles, SyncFolderSaysWhetherTheFolderWasWritten) {
  ScratchFolder folder;
  folder.Write("backup.sqlite", "bytes");
  EXPECT_TRUE(SyncFolder(folder.path()));
  EXPECT_TRUE(SyncFolder(""));  // the current folder
  EXPECT_FALSE(SyncFolder(folder.path() / "missing"));
  EXPECT_FALSE(SyncFolder(folder.path() / "backup.sqlite"));
}

}  // namespace
}  // namespace velmora

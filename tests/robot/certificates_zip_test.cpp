// The desk's zip of a run's certificates on both engines: for members
// only, one PDF per entrant named as the single downloads are, each in the
// language of the entrant's upload, read back with minizip and pdftotext;
// the file it was sent from is gone afterwards.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unzip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <chrono>

#include "certificate/certificate.h"
#include "certificate/certificate_facts.h"
#include "simulation/simulated_contest.h"
#include "tests/robot/desk_server_fixture.h"
#include "tests/support/command_output.h"
#include "tests/support/scratch_folder.h"

namespace velmora {
namespace {

// Every entry of a zip file by name, its bytes read back.
std::map<std::string, std::string> Unzipped(const std::string& path) {
  std::map<std::string, std::string> files;
  unzFile zip = unzOpen64(path.c_str());
  if (zip == nullptr) return files;
  for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
    char name[256] = {};
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    std::string bytes(static_cast<std::size_t>(info.uncompressed_size), '\0');
    if (unzOpenCurrentFile(zip) != UNZ_OK) break;
    const int read = unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
    unzCloseCurrentFile(zip);
    if (read != static_cast<int>(bytes.size())) break;
    files[name] = std::move(bytes);
  }
  unzClose(zip);
  return files;
}

std::size_t TemporaryZips() {
  std::size_t count = 0;
  for (const auto& file : std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
    count += file.path().filename().string().starts_with("velmora-certificates-") ? 1 : 0;
  }
  return count;
}

// The temporary zips once the server is done with its answer (it removes
// the file just after the last byte went out): waits up to two seconds.
std::size_t TemporaryZipsAfterwards(std::size_t expected) {
  for (int waited = 0; waited < 200 && TemporaryZips() != expected; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return TemporaryZips();
}

// TMPDIR set for one test, and as it was after.
class TemporaryFolderSet {
 public:
  explicit TemporaryFolderSet(const std::filesystem::path& folder) {
    if (const char* was = std::getenv("TMPDIR")) was_ = was;
    setenv("TMPDIR", folder.c_str(), 1);
  }
  ~TemporaryFolderSet() {
    if (was_) {
      setenv("TMPDIR", was_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  TemporaryFolderSet(const TemporaryFolderSet&) = delete;
  TemporaryFolderSet& operator=(const TemporaryFolderSet&) = delete;

 private:
  std::optional<std::string> was_;
};

using CertificatesZipTest = DeskServerTest;

TEST_P(CertificatesZipTest, EveryCertificateOfARunInOneZipForMembersOnly) {
  const testing::SimulatedContest contest =
      testing::SimulateContest({.stations = 6, .qsos = 300, .seed = 8, .rates = {}});
  std::string russian;
  StoreContest(contest, [&russian](std::size_t, NewEntry& entry) {
    if (!russian.empty()) return;
    entry.facts.language = "ru";
    russian = entry.facts.call;
  });
  ASSERT_FALSE(russian.empty());
  checker_->Run("run-zip", "ivan");
  const std::vector<NamedCertificateFacts> facts =
      AllCertificateFacts(runs_->File("run-zip", kCertificateFactsFile).value_or(""));
  ASSERT_GE(facts.size(), 5u);
  // The zip is written where TMPDIR says: here, a folder of this test's own.
  testing::ScratchFolder temporary;
  const TemporaryFolderSet tmpdir(temporary.path());
  const std::size_t before = TemporaryZips();
  ASSERT_EQ(before, 0u);

  EXPECT_EQ(client_->Get("/desk/runs/run-zip/certificates.zip")->status, 401);
  const auto [session, csrf] = Session();
  EXPECT_EQ(client_->Get("/desk/runs/no-such-run/certificates.zip", WithCookie(session))->status, 404);
  const httplib::Result zip = client_->Get("/desk/runs/run-zip/certificates.zip", WithCookie(session));
  ASSERT_TRUE(zip);
  ASSERT_EQ(zip->status, 200);
  EXPECT_EQ(zip->get_header_value("Content-Type"), "application/zip");
  EXPECT_EQ(zip->get_header_value("Content-Disposition"), "attachment; filename=\"certificates-run-zip.zip\"");
  EXPECT_EQ(TemporaryZipsAfterwards(before), before) << "the zip's file outlived its answer";

  testing::ScratchFolder scratch;
  const std::string path = (scratch.path() / "certificates.zip").string();
  std::ofstream(path, std::ios::binary) << zip->body;
  const std::map<std::string, std::string> files = Unzipped(path);
  ASSERT_EQ(files.size(), facts.size());
  for (const NamedCertificateFacts& named : facts) {
    const auto found = files.find(CertificateFileName(named.fileBase));
    ASSERT_NE(found, files.end()) << named.fileBase;
    EXPECT_TRUE(found->second.starts_with("%PDF")) << found->first;
    const std::string pdf = (scratch.path() / found->first).string();
    std::ofstream(pdf, std::ios::binary) << found->second;
    const std::string text = testing::CommandOutput("pdftotext -enc UTF-8 '" + pdf + "' -");
    EXPECT_NE(text.find(named.facts.call), std::string::npos) << found->first;
    EXPECT_EQ(text.find("Диплом") != std::string::npos, named.facts.call == russian)
        << found->first << " is not in its entrant's language";
  }
  // HEAD names the size and sends nothing; its file goes too.
  const httplib::Result head = client_->Head("/desk/runs/run-zip/certificates.zip", WithCookie(session));
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(zip->body.size()));
  EXPECT_EQ(TemporaryZipsAfterwards(before), before);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, CertificatesZipTest,
                         ::testing::Values(DatabaseEngine::kSqlite, DatabaseEngine::kPostgres),
                         testing::EngineParameterName);

}  // namespace
}  // namespace velmora

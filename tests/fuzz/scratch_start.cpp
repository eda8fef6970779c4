#include "tests/fuzz/scratch_start.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace velmora::fuzz {
namespace {

// libFuzzer flags whose value is a path.
constexpr std::string_view kPathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                           "-merge_control_file=", "-features_dir="};
constexpr std::string_view kArtifactPrefix = "-artifact_prefix=";
constexpr std::string_view kJobs = "-jobs=";

// The folder lives until the process exits normally; a crash leaves it for
// a look at the files the plug-in wrote.
std::optional<testing::ScratchFolder>& Scratch() {
  static std::optional<testing::ScratchFolder> folder;
  return folder;
}

std::string Absolute(std::string_view path) {
  if (path.empty()) return {};
  return std::filesystem::absolute(std::filesystem::path(path)).string();
}

std::string WithAbsolutePath(std::string_view argument) {
  if (!argument.starts_with('-')) return Absolute(argument);
  for (std::string_view flag : kPathFlags) {
    if (argument.starts_with(flag)) return std::string(flag) + Absolute(argument.substr(flag.size()));
  }
  return std::string(argument);
}

bool SupervisesJobs(std::string_view argument) {
  return argument.starts_with(kJobs) && std::atoi(argument.data() + kJobs.size()) > 0;
}

}  // namespace

void StartInScratchFolder(int* argc, char*** argv) {
  // The new command line must outlive libFuzzer's reading of it.
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;

  bool hasArtifactPrefix = false;
  bool supervisor = false;
  arguments.emplace_back((*argv)[0]);  // libFuzzer insists on an unchanged argv[0]
  for (int i = 1; i < *argc; ++i) {
    const std::string_view argument = (*argv)[i];
    hasArtifactPrefix = hasArtifactPrefix || argument.starts_with(kArtifactPrefix);
    supervisor = supervisor || SupervisesJobs(argument);
    arguments.push_back(WithAbsolutePath(argument));
  }
  if (!hasArtifactPrefix) {
    arguments.push_back(std::string(kArtifactPrefix) + std::filesystem::current_path().string() + "/");
  }
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(arguments.size());
  *argv = pointers.data();

  if (supervisor) return;
  Scratch().emplace();
  std::filesystem::create_directory("Plugins");
}

void EmptyScratchFolder() {
  // Never the folder the run was started in.
  if (!Scratch()) return;
  const std::filesystem::path& folder = Scratch()->path();
  const std::filesystem::path plugins = folder / "Plugins";
  // Emptied rather than made anew: removing a folder costs as much as a run.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path() != plugins) std::filesystem::remove_all(entry.path());
  }
  std::filesystem::create_directory(plugins);
  for (const auto& entry : std::filesystem::directory_iterator(plugins)) std::filesystem::remove_all(entry.path());
}

}  // namespace velmora::fuzz

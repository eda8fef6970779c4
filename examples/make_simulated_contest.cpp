// Writes a simulated contest into a folder: one log per station that sends
// one (Cabrillo 2.0, 3.0 or ADIF), with errors at known rates, for
// `velmora check`.
//
//   make_simulated_contest FOLDER [STATIONS [QSOS [SEED]]]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "simulation/simulated_contest.h"

namespace {

constexpr const char* kUsage =
    "usage: make_simulated_contest FOLDER [STATIONS [QSOS [SEED]]]\n"
    "Writes one log per station that sends one (Cabrillo 2.0, 3.0 or ADIF) into FOLDER, with errors at known\n"
    "rates, for velmora check.\n";

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "-h" || first == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // A folder's name never starts with "-": an option this program does not have.
  if (argc < 2 || first.starts_with("-")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  velmora::testing::SimulationSize size;
  if (argc > 2) size.stations = std::strtoul(argv[2], nullptr, 10);
  if (argc > 3) size.qsos = std::strtoul(argv[3], nullptr, 10);
  if (argc > 4) size.seed = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
  if (size.stations < 2 || size.qsos < 1) {
    std::fprintf(stderr, "make_simulated_contest: at least two stations and one QSO\n");
    return 2;
  }
  const velmora::testing::SimulatedContest contest = velmora::testing::SimulateContest(size);
  std::filesystem::create_directories(argv[1]);
  for (const auto& log : contest.logs) {
    std::ofstream file(std::filesystem::path(argv[1]) / log.file, std::ios::binary);
    file << log.text;
    if (!file) {
      std::fprintf(stderr, "make_simulated_contest: cannot write %s\n", log.file.c_str());
      return 1;
    }
  }
  std::printf("%zu logs with %zu QSO lines in %s\n", contest.logs.size(), contest.qsoLines, argv[1]);
  return 0;
}

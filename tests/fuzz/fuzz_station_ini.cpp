// fuzz_station_ini: the station INI file and the extra Cabrillo header file
// as the plug-in meets them. The input is the bytes of "Plugins/KORVA.ini",
// then, after the separator line "-- cabrillo.ini --", the bytes of
// "cabrillo.ini" (without the separator, there is no such file). A reset in
// entry mode reads the station data (the station dialog cannot be shown
// here, so its Cancel path runs), and a result writes the Cabrillo file and
// stores the score.
//
// Checked: the entry is the header with the dialog's fixed values and the
// score, then the extra header bytes whole, then the end of the log; every
// header line starts with its label, so nothing from the INI file breaks a
// line; the extra header file is left as it was (made empty when missing);
// the INI file holds the score under "Claimed".
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/profile_text.h"
#include "tests/fuzz/require.h"
#include "tests/fuzz/scratch_start.h"
#include "tests/fuzz/stats_entry_points.h"

namespace velmora::fuzz {
namespace {

constexpr std::string_view kSeparator = "\n-- cabrillo.ini --\n";
constexpr const char* kMyCall = "UA3XYZ";
constexpr std::string_view kEnd = "END-OF-LOG:\r\n";

// Header lines of an empty log after a reset whose dialog was not confirmed.
constexpr std::string_view kLabels[] = {"START-OF-LOG: ", "CALLSIGN: ", "CATEGORY: ", "CLAIMED-SCORE: ",
                                        "CLUB: ",         "CONTEST: ",  "CREATED-BY: ", "NAME: ",
                                        "ADDRESS: ",      "OPERATORS: ", "EMAIL: ",     "SOAPBOX: "};
constexpr std::string_view kFixedStart =
    "START-OF-LOG: 2.0\r\nCALLSIGN: UA3XYZ\r\nCATEGORY: A-CW\r\nCLAIMED-SCORE: 0\r\nCLUB: ";

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Require(out.good(), "the scratch folder takes the input's files");
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool StartsWithLabel(std::string_view line) {
  for (std::string_view label : kLabels) {
    if (line.starts_with(label)) return true;
  }
  return false;
}

// Every line of the header ends in CR LF and starts with a label.
bool HeaderLinesAreWhole(std::string_view header) {
  if (!header.ends_with("\r\n")) return false;
  while (!header.empty()) {
    const auto end = header.find("\r\n");
    const std::string_view line = header.substr(0, end);
    if (!StartsWithLabel(line) || line.find('\n') != std::string_view::npos) return false;
    header.remove_prefix(end + 2);
  }
  return true;
}

}  // namespace
}  // namespace velmora::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  velmora::fuzz::StartInScratchFolder(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  using namespace velmora::fuzz;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto split = input.find(kSeparator);
  const bool hasExtraHeader = split != std::string_view::npos;
  const std::string_view ini = input.substr(0, split);
  const std::string_view extraHeader = hasExtraHeader ? input.substr(split + kSeparator.size()) : "";

  EmptyScratchFolder();
  WriteFile("Plugins/KORVA.ini", ini);
  if (hasExtraHeader) WriteFile("cabrillo.ini", extraHeader);

  DateTime start = DateTime::FromCivil(2012, 3, 5, 8, 0, 0);
  DateTime end = DateTime::FromCivil(2012, 3, 6, 8, 0, 0);
  ResetStats0("", 1, kMyCall, &start, &end, "", "", "", "", "", "", "", "", "", "UA", 0, 0, 0, 0.0, 0.0, "", "",
              "");
  int score = 0;
  (void)GetResult0(&score);
  Require(score == -1, "GetResult0 reports -1 in entry mode");

  const std::string entry = ReadFile("UA3XYZ.cbr");
  const std::string expectedEnd = std::string(extraHeader) + std::string(kEnd);
  Require(entry.starts_with(kFixedStart), "the entry starts with the call, the category and the score");
  Require(entry.ends_with(expectedEnd), "the extra header bytes come whole, right before the end of the log");
  Require(HeaderLinesAreWhole(std::string_view(entry).substr(0, entry.size() - expectedEnd.size())),
          "every header line starts with its label and ends in CR LF");
  Require(ReadFile("cabrillo.ini") == extraHeader, "the extra header file stays as it was, or is made empty");
  Require(std::filesystem::exists("cabrillo.ini"), "a missing extra header file is made");
  Require(LookUpProfileText(ReadFile("Plugins/KORVA.ini"), "Settings", "Claimed") == "0",
          "the INI file holds the score under Claimed");
  return 0;
}

// The robot's submission handler with any bytes as the form: the input is
// split at each "~~\n" into the log, then the call, category, name, e-mail,
// club and operators; its first byte chooses file or paste, storing or
// checking, page or JSON, and the language. Whatever comes in, the answer is
// one of the expected statuses, a page is whole with only its own script,
// JSON parses, and a stored entry reads back byte for byte with its SHA-256.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "codec/sha256.h"
#include "logs/country_file.h"
#include "site/robot_site.h"
#include "store/entry_store.h"
#include "tests/fuzz/require.h"

namespace {

using namespace velmora;
using fuzz::Require;

constexpr const char* kCountries =
    "European Russia:          16:  29:  EU:   53.65:   -41.37:    -4.0:  UA:\n    R,U;\n"
    "Asiatic Russia:           17:  30:  AS:   55.88:   -84.08:    -7.0:  UA9:\n    R0,R8,R9,UA0,UA8,UA9;\n"
    "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n    DL,DK;\n";

std::vector<std::string> Parts(std::string_view input) {
  std::vector<std::string> parts;
  while (parts.size() < 6) {
    const std::size_t end = input.find("~~\n");
    parts.emplace_back(input.substr(0, end));
    if (end == std::string_view::npos) return parts;
    input.remove_prefix(end + 3);
  }
  parts.emplace_back(input);
  return parts;
}

struct Robot {
  CountryFile countries = ReadCountryFile(kCountries);
  std::unique_ptr<EntryStore> store;
  std::unique_ptr<RobotSite> site;
  int inputs = 0;

  void Restart() {
    site.reset();
    // In memory, and afresh now and then: the stored entries do not pile up.
    store = EntryStore::Open(":memory:", 1);
    RobotSettings settings;
    settings.period.start = DateTime::FromCivil(2012, 3, 5, 8, 0, 0);
    settings.period.end = DateTime::FromCivil(2012, 3, 6, 8, 0, 0);
    settings.deadline = DateTime::FromCivil(2012, 3, 20, 12, 0, 0);
    settings.sizeLimit = 64 * 1024;
    site = std::make_unique<RobotSite>(settings, *store, countries, nullptr,
                                       [] { return DateTime::FromCivil(2012, 3, 10, 9, 0, 0); });
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Robot robot;
  if (robot.inputs++ % 2000 == 0) robot.Restart();
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  std::vector<std::string> parts = Parts(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  parts.resize(7);
  Submission submission;
  (choice & 1 ? submission.pasted : submission.file) = parts[0];
  submission.fileName = "log.txt";
  submission.call = parts[1];
  submission.category = parts[2];
  submission.name = parts[3];
  submission.email = parts[4];
  submission.club = parts[5];
  submission.operators = parts[6];
  const SubmitAction action = choice & 2 ? SubmitAction::kCheckOnly : SubmitAction::kStore;
  const Reply reply = choice & 4 ? Reply::kJson : Reply::kPage;
  const PageLanguage language = choice & 8 ? PageLanguage::kRussian : PageLanguage::kEnglish;

  const Answer answer = robot.site->Submit(submission, action, reply, language);
  Require(answer.status == 200 || answer.status == 201 || answer.status == 422, "a check, a receipt or a refusal");
  if (reply == Reply::kPage) {
    Require(answer.body.starts_with("<!DOCTYPE html>\n") && answer.body.ends_with("</html>\n"), "a whole page");
    std::size_t scripts = 0;
    for (std::size_t at = answer.body.find("<script"); at != std::string::npos; at = answer.body.find("<script", at + 1)) {
      ++scripts;
    }
    Require(scripts == 1, "no script but the page's own");
    return 0;
  }
  const nlohmann::json json = nlohmann::json::parse(answer.body, nullptr, false);
  Require(!json.is_discarded(), "JSON that parses");
  Require(json.at("accepted").get<bool>() == (answer.status != 422), "accepted exactly when not refused");
  if (json.at("stored").get<bool>()) {
    Require(action == SubmitAction::kStore, "stored only when asked to");
    const std::string code = json.at("receipt").at("receiptCode");
    const std::optional<std::string> original = robot.store->OriginalBytes(code);
    Require(original && *original == parts[0], "the stored log is the log sent");
    Require(json.at("receipt").at("sha256") == Sha256Hex(parts[0]), "the receipt's SHA-256 is the log's");
  }
  return 0;
}

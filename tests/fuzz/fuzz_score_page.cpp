// The web page of any log, in both languages: it is valid UTF-8, it ends
// whole, and every tag in it is one the page writer writes itself, so no
// text from the log became markup.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "logs/country_file.h"
#include "logs/log_file.h"
#include "tests/fuzz/require.h"
#include "reports/html_text.h"
#include "scoring/score.h"
#include "reports/score_page.h"

namespace {

using namespace velmora;

constexpr const char* kCountries =
    "European Russia:          16:  29:  EU:   53.65:   -41.37:    -4.0:  UA:\n    R,U;\n"
    "Asiatic Russia:           17:  30:  AS:   55.88:   -84.08:    -7.0:  UA9:\n    R0,R8,R9,UA0,UA8,UA9;\n"
    "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n    DL,DK;\n";

const std::set<std::string_view> kOwnTags = {
    "!DOCTYPE", "html", "head",   "meta",   "title", "style", "body",     "main",       "h1",      "h2",
    "h3",       "section", "dl",  "dt",     "dd",    "div",   "table",    "thead",      "tbody",   "tfoot",
    "tr",       "th",   "td",     "figure", "figcaption", "svg", "line",  "text",       "rect",    "polyline",
    "span",     "ul",   "li",     "p",      "details", "summary", "script", "a",        "footer"};

std::size_t Replacements(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = text.find("\xEF\xBF\xBD"); at != std::string_view::npos; at = text.find("\xEF\xBF\xBD", at + 1)) {
    ++count;
  }
  return count;
}

void CheckPage(const std::string& page) {
  using fuzz::Require;
  // EscapeHtml replaces what is not UTF-8 and keeps the rest: a page that is
  // UTF-8 gets no new replacement character.
  Require(Replacements(EscapeHtml(page)) == Replacements(page), "the page is valid UTF-8");
  Require(page.size() >= 8 && page.compare(page.size() - 8, 8, "</html>\n") == 0, "the page ends whole");
  for (std::size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
    std::size_t name = at + 1;
    if (name < page.size() && page[name] == '/') ++name;
    const std::size_t end = page.find_first_of(" >/\n", name);
    Require(end != std::string::npos, "a tag ends");
    Require(kOwnTags.count(std::string_view(page).substr(name, end - name)) == 1, "every tag is the writer's own");
  }
  std::size_t scripts = 0;
  for (std::size_t at = page.find("<script"); at != std::string::npos; at = page.find("<script", at + 1)) ++scripts;
  Require(scripts == 1, "the page's one script is its own");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const CountryFile countries = ReadCountryFile(kCountries);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const LogFile log = ReadLog(bytes, {.digitalMode = "BPSK31"});
  if (log.format == LogFormat::kUnknown) return 0;
  const ScoredLog scored = ScoreLog(log, countries, {});
  CheckPage(ScorePage(scored, log, PageLanguage::kEnglish));
  CheckPage(ScorePage(scored, log, PageLanguage::kRussian));
  return 0;
}

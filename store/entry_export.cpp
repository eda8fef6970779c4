/*
 * Turns the stored contest into a folder of log files with one CSV index. ExportEntries reads the
 * latest entries and the rulings once, then walks the entries: the ruling decides the directory,
 * or that no file is written, and WithCategory rewrites the text only where a ruling names a
 * category. The logs go out before entries.csv, so an export that throws among them leaves no
 * index.
 */
#include "store/entry_export.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "codec/csv_field.h"
#include "contest/ascii.h"
#include "scoring/check.h"

namespace velmora {
namespace {

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Tested after close because buffered bytes may fail only when flushed; a failed open shows here
  // too.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The tag carries its colon, so "CATEGORY:" does not match a "CATEGORY-BAND:" line.
bool StartsWithTag(std::string_view line, std::string_view tag) {
  return line.size() >= tag.size() && EqualsIgnoringCase(line.substr(0, tag.size()), tag);
}

}  // namespace

std::string WithCategory(std::string_view cabrillo, std::string_view category) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < cabrillo.size();) {
    const std::size_t end = cabrillo.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? cabrillo.size() : end + 1;
    // Each piece keeps its own line ending, so joining the pieces gives back the input byte for
    // byte.
    lines.push_back(cabrillo.substr(start, next - start));
    start = next;
  }
  auto ending = [](std::string_view line) {
    return line.ends_with("\r\n") ? std::string("\r\n") : line.ends_with("\n") ? std::string("\n") : std::string();
  };
  // The whole text is searched for CATEGORY: before the second tag is tried, so CATEGORY: wins
  // even when it stands lower down.
  for (const char* tag : {"CATEGORY:", "X-VELMORA-CATEGORY:"}) {
    for (std::string_view& line : lines) {
      if (!StartsWithTag(line, tag)) continue;
      std::string out;
      for (const std::string_view& each : lines) {
        // Compared by address, not by text: a later line with identical words stays as it is.
        out += &each == &line ? std::string(tag) + " " + std::string(category) + ending(line) : std::string(each);
      }
      return out;
    }
  }
  // Neither tag was found. A text without START-OF-LOG: comes back unchanged.
  std::string out;
  bool added = false;
  for (const std::string_view& line : lines) {
    out += line;
    if (!added && StartsWithTag(line, "START-OF-LOG:")) {
      out += "X-VELMORA-CATEGORY: " + std::string(category) + (ending(line).empty() ? "\r\n" : ending(line));
      added = true;
    }
  }
  return out;
}

ExportSummary ExportEntries(EntryStore& entries, RulingStore& rulings, const std::string& folder) {
  const std::filesystem::path root(folder);
  std::error_code error;
  // is_empty returns false when it fails, so a folder that cannot be read is refused as well.
  if (std::filesystem::exists(root, error) && !std::filesystem::is_empty(root, error)) {
    throw std::runtime_error(folder + " is not empty: an export goes into a new or empty folder");
  }
  std::filesystem::create_directories(root / "check-logs", error);
  // Skipped after a failure, since a successful call would clear the first error.
  if (!error) std::filesystem::create_directories(root / "logs", error);
  if (error) throw std::runtime_error("cannot make " + folder + ": " + error.message());

  const std::vector<StoredEntry> latest = entries.Latest();
  const std::map<std::string, Ruling> ruled = rulings.Rulings();
  std::vector<std::string> calls;
  // Withdrawn calls are included, so that bases[at] belongs to latest[at].
  for (const StoredEntry& entry : latest) calls.push_back(entry.call);
  // The check's own file names: distinct for every call, "UA3XYZ/P" included.
  const std::vector<std::string> bases = EntrantFileBases(calls);

  ExportSummary summary;
  std::string csv = "call,file,category,status,version,received_utc,sha256,qsos,claimed_score,warnings\r\n";
  for (std::size_t at = 0; at < latest.size(); ++at) {
    const StoredEntry& entry = latest[at];
    const auto found = ruled.find(entry.call);
    const Ruling ruling = found == ruled.end() ? Ruling{} : found->second;
    const std::string category = ruling.category.empty() ? entry.category : ruling.category;
    std::string file;
    std::string status = "entry";
    if (ruling.withdrawn) {
      status = "withdrawn";
      ++summary.withdrawn;
    } else {
      // Fetched by receipt code, so a version stored during the export cannot mix with this row's
      // facts.
      const std::optional<std::string> cabrillo = entries.CabrilloBytes(entry.receiptCode);
      if (!cabrillo) throw DatabaseError("the entry of " + entry.call + " has no stored file");
      file = (ruling.checkLog ? "check-logs/" : "logs/") + bases[at] + ".log";
      WriteFile(root / file, ruling.category.empty() ? *cabrillo : WithCategory(*cabrillo, category));
      if (ruling.checkLog) {
        status = "check log";
        ++summary.checkLogs;
      } else {
        ++summary.entries;
      }
    }
    // A withdrawn entry still gets its row, with an empty file field. The fields must follow the
    // order of the header above.
    csv += CsvQuoted(entry.call) + "," + CsvQuoted(file) + "," + CsvQuoted(category) + "," + CsvQuoted(status) + "," +
           std::to_string(entry.version) + "," + CsvQuoted(entry.receivedUtc) + "," + CsvQuoted(entry.sha256) + "," +
           std::to_string(entry.qsos) + "," + std::to_string(entry.claimedScore) + "," +
           std::to_string(entry.warnings) + "\r\n";
  }
  WriteFile(root / "entries.csv", csv);
  return summary;
}

}  // namespace velmora

#include "site/robot_json.h"

#include <nlohmann/json.hpp>

#include "codec/csv_field.h"
#include "contest/text_encoding.h"

#include "reports/phrase_words.h"
#include "site/robot_texts.h"

namespace velmora {
namespace {

using Json = nlohmann::ordered_json;

// A version as its receipt shows it: never the uploader's file name or
// address. Another version's receipt code is that version's own secret.
Json VersionJson(const StoredEntry& entry) {
  return {{"call", entry.call},       {"category", entry.category},       {"qsos", entry.qsos},
          {"claimedScore", entry.claimedScore}, {"sha256", entry.sha256}, {"receivedUtc", entry.receivedUtc},
          {"version", entry.version}, {"format", entry.logFormat}};
}

Json EntryJson(const StoredEntry& entry) {
  Json json = {{"receiptCode", entry.receiptCode}};
  json.update(VersionJson(entry));
  return json;
}

// Texts from a log may be in any code page: invalid UTF-8 becomes U+FFFD.
std::string Dump(const Json& json) { return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n"; }

}  // namespace

std::string ReceiptJson(const StoredEntry& entry, const std::vector<StoredEntry>& versions) {
  Json all = Json::array();
  for (const StoredEntry& version : versions) all.push_back(VersionJson(version));
  return Dump({{"receipt", EntryJson(entry)}, {"versions", all}});
}

namespace {

// `text` as a JSON string: what is not UTF-8 becomes U+FFFD, as Dump does.
void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::string valid = IsValidUtf8(text) ? std::string() : ToUtf8(text, TextEncoding::kUtf8);
  if (!valid.empty()) text = valid;
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
  out += '"';
}

// The notes, written straight: a log of thousands of them makes an answer
// of megabytes, which a JSON tree would take several times as long to build.
std::string NotesJson(const std::vector<CheckNote>& notes) {
  std::string json = "[";
  for (const CheckNote& note : notes) {
    json += json.size() == 1 ? "\n    {\"where\": " : ",\n    {\"where\": ";
    AppendJsonString(json, note.where.number == 0 ? std::string() : WhereWords(note.where, PageLanguage::kEnglish));
    json += note.kind != NoteKind::kNotCounted ? ", \"counted\": true, \"what\": " : ", \"counted\": false, \"what\": ";
    AppendJsonString(json, NoteText(note, PageLanguage::kEnglish));
    json += ", \"line\": ";
    AppendJsonString(json, note.line);
    json += '}';
  }
  return json + (notes.empty() ? "]" : "\n  ]");
}

}  // namespace

std::string CheckJson(const SubmissionCheck& check, const std::optional<StoredEntry>& receipt, const MailNote& mail) {
  Json errors = Json::array();
  for (const SubmissionError& error : check.errors) errors.push_back(RefusalText(error, PageLanguage::kEnglish));
  Json json = {{"accepted", check.Accepted()}, {"stored", receipt.has_value()}, {"errors", errors},
               {"call", check.call},           {"category", check.category},    {"format", check.format},
               {"qsos", check.qsos},           {"claimedScore", check.claimedScore}};
  Json header = Json::array();
  for (const auto& [tag, value] : check.header) header.push_back({{"tag", tag}, {"value", value}});
  json["header"] = header;
  if (receipt) json["receipt"] = EntryJson(*receipt);
  if (mail.queued) json["mailTo"] = mail.given;
  if (!mail.queued && !mail.given.empty()) json["mailRefused"] = mail.given;
  // The notes and the score report (JSON already) are spliced in as they
  // are: for a log of thousands of notes, a tree would cost several times
  // the check itself.
  std::string text = json.dump(2, ' ', false, Json::error_handler_t::replace);
  text.resize(text.size() - 2);  // "\n}", the end of the object
  text += ",\n  \"warnings\": " + NotesJson(check.warnings);
  text += ",\n  \"report\": ";
  text += check.reportJson.empty() ? std::string("null") : check.reportJson;
  return text + "\n}\n";
}

std::string ReceivedJson(const std::vector<StoredEntry>& latest) {
  Json rows = Json::array();
  for (const StoredEntry& entry : latest) {
    rows.push_back({{"call", entry.call},
                    {"category", entry.category},
                    {"latestVersionUtc", entry.receivedUtc},
                    {"qsos", entry.qsos},
                    {"version", entry.version}});
  }
  return Dump({{"calls", rows}});
}

std::string ReceivedCsv(const std::vector<StoredEntry>& latest) {
  // Calls and categories are checked texts (no comma but in "E-PSK31,63,125"):
  // every field is quoted anyway.
  const auto quoted = CsvQuoted;
  std::string csv = "call,category,latest_version_utc,qsos,version\r\n";
  for (const StoredEntry& entry : latest) {
    csv += quoted(entry.call) + "," + quoted(entry.category) + "," + quoted(entry.receivedUtc) + "," +
           std::to_string(entry.qsos) + "," + std::to_string(entry.version) + "\r\n";
  }
  return csv;
}

std::string ErrorJson(std::string_view message) {
  return Dump({{"error", std::string(message)}});
}

}  // namespace velmora

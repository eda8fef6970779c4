/*
 * Writes the robot's mails as complete messages. Each public message function picks the texts of
 * the entrant's language, builds a subject and a body with bare "\n" line ends, and passes both to
 * Message, which adds the headers and encodes the body. Receipts and new-version notes take their
 * facts from the stored entry. Results and decisions take them from queued JSON and give nothing
 * when that cannot be used. No state is kept between calls.
 */
#include "mail/receipt_mail.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "codec/base64.h"
#include "scoring/check.h"
#include "site/robot_pages.h"
#include "site/robot_texts.h"

namespace velmora {
namespace {

using Json = nlohmann::json;

// Base64 in lines of 76 characters, as MIME wants them.
std::string Base64Lines(std::string_view bytes) {
  const std::string text = ToBase64(bytes);
  std::string lines;
  // The last line, however short, ends in CRLF too; empty input gives no line at all.
  for (std::size_t at = 0; at < text.size(); at += 76) lines += text.substr(at, 76) + "\r\n";
  return lines;
}

// Without an "@", rfind gives npos, npos + 1 wraps to 0, and the whole text comes back.
std::string DomainOf(const std::string& address) { return address.substr(address.rfind('@') + 1); }

}  // namespace

// A control character counts as not plain, so a line break in a subject ends up inside the base64
// and cannot start a new header. Empty text is plain and comes back empty.
std::string HeaderText(std::string_view text) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
  if (plain) return std::string(text);
  // Each encoded word holds whole UTF-8 characters and stays within a line's 75.
  std::string words;
  std::size_t start = 0;
  while (start < text.size()) {
    // 45 bytes make 60 base64 characters, and the 12 around them bring the word to 72. In two-byte
    // Cyrillic letters byte 45 is the second half of a letter, so the cut moves back to 44, after
    // 22 letters.
    std::size_t end = std::min(text.size(), start + 45);
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    // Each further word goes on a folded line, which must start with a space. Mail readers drop
    // the space between neighbouring encoded words, so it does not show in the subject.
    if (!words.empty()) words += "\r\n ";
    words += "=?UTF-8?B?" + ToBase64(text.substr(start, end - start)) + "?=";
    start = end;
  }
  return words;
}

std::string MailDate(const DateTime& utc) {
  // The header needs these English names whatever the mail's language is.
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::optional<CivilTime> civil = utc.Civil();
  if (!civil) return "";
  // Day 0, 30 December 1899, was a Saturday; the day counts from the rounded second.
  const long long day = static_cast<long long>(std::floor(utc.days + 0.5 / 86400.0));
  // Sunday is 0: day 0 gives 6 (Sat) and day 1 gives 0 (Sun). C++ keeps the sign in %, so the
  // second + 7 is for days before 1899-12-30: day -8 gives -2, then 5 (Fri).
  const std::size_t weekday = static_cast<std::size_t>(((day + 6) % 7 + 7) % 7);
  char text[64];
  std::snprintf(text, sizeof text, "%s, %d %s %04d %02d:%02d:%02d +0000", kDays[weekday], civil->day,
                kMonths[civil->month - 1], civil->year, civil->hour, civil->minute, civil->second);
  return text;
}

namespace {

// The message: a subject and a plain-text body in the entrant's language,
// its id made of `idPart` and the send's time.
std::string Message(const std::string& subject, const std::string& body, const std::string& idPart,
                    const ReceiptMailParts& parts) {
  std::string crlf;
  // MIME text has CRLF line ends before it is encoded. The body must come with "\n" alone, since a
  // "\r\n" would turn into "\r\r\n".
  for (const char c : body) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string message;
  // The addresses go in as they are, without HeaderText, so they have to be plain ones.
  message += "From: VELMORA <" + parts.from + ">\r\n";
  message += "To: <" + parts.to + ">\r\n";
  message += "Subject: " + HeaderText(subject) + "\r\n";
  message += "Date: " + MailDate(parts.date) + "\r\n";
  // The send's time in it too: a mail sent again is a new message, not
  // one a mailbox would drop as already seen.
  message += "Message-ID: <" + idPart + "." + parts.date.Format("%Y%m%d%H%M%S") + "@" + DomainOf(parts.from) +
             ">\r\n";
  message += "MIME-Version: 1.0\r\n";
  message += "Content-Type: text/plain; charset=UTF-8\r\n";
  message += "Content-Transfer-Encoding: base64\r\n";
  message += "Content-Language: " + std::string(TextsOf(parts.language).languageCode) + "\r\n";
  // Tells automatic responders not to answer, which keeps out-of-office replies from coming back.
  message += "Auto-Submitted: auto-generated\r\n";
  // The empty line ends the headers; a header added after it would be read as body.
  message += "\r\n";
  return message + Base64Lines(crlf);
}

// The facts of a receipt, a line each, and the link to its page.
std::string ReceiptFacts(const StoredEntry& entry, const ReceiptMailParts& parts) {
  const RobotTexts& words = RobotTextsOf(parts.language);
  // The order here is the order of the lines in the mail.
  const std::pair<const char*, std::string> facts[] = {
      {words.receiptCode, entry.receiptCode},
      {words.call, entry.call},
      {words.category, entry.category},
      {words.qsosRead, std::to_string(entry.qsos)},
      {words.claimedScore, std::to_string(entry.claimedScore)},
      {words.sha256, entry.sha256},
      {words.receivedUtc, entry.receivedUtc},
      {words.versionColumn, std::to_string(entry.version)},
  };
  std::string lines;
  for (const auto& [name, value] : facts) lines += std::string(name) + ": " + value + "\n";
  if (!parts.publicUrl.empty()) {
    // Slashes at the end are dropped because the path below brings its own; otherwise the link
    // would have "//receipt/" in it.
    std::string base = parts.publicUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    lines += "\n" + FillIn(words.receiptAddress, {base + "/receipt/" + entry.receiptCode + LanguageQuery(parts.language)}) +
             "\n";
  }
  return lines;
}

}  // namespace

std::string ReceiptMessage(const StoredEntry& entry, const ReceiptMailParts& parts) {
  const RobotTexts& words = RobotTextsOf(parts.language);
  const std::string body = std::string(words.mailIntro) + "\n\n" + ReceiptFacts(entry, parts);
  return Message(FillIn(words.receiptTitle, {entry.call, std::to_string(entry.version)}), body, entry.receiptCode,
                 parts);
}

std::string NewVersionMessage(const StoredEntry& entry, const ReceiptMailParts& parts) {
  const RobotTexts& words = RobotTextsOf(parts.language);
  const std::string body = FillIn(words.newVersionIntro, {entry.call}) + "\n\n" + ReceiptFacts(entry, parts);
  // The suffix keeps this Message-ID apart from that of the entry's receipt, even when both are
  // made in the same second.
  return Message(FillIn(words.newVersionTitle, {entry.call, std::to_string(entry.version)}), body,
                 entry.receiptCode + kNewVersionSuffix, parts);
}

std::optional<std::string> ResultsMessage(std::string_view kind, std::string_view facts, const ReceiptMailParts& parts) {
  // With exceptions off, broken JSON gives a discarded value, which is no object and so is caught
  // by the next line.
  const Json json = Json::parse(facts, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  const RobotTexts& words = RobotTextsOf(parts.language);
  const PageTexts& texts = TextsOf(parts.language);
  // Any other kind gets the final wording and the certificate link.
  const bool preliminary = kind == "preliminary";
  // When publicUrl is empty the links stay in the mail as bare paths, unlike the receipt's link,
  // which is left out. The paths in the facts must start with "/" themselves.
  std::string base = parts.publicUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  // A missing key only gives its default, "" or 0. A key that is there with the wrong type throws:
  // "score": "12" ends in the catch below, and no mail is made.
  try {
    const std::string call = json.value("call", "");
    auto number = [&json](const char* key) { return std::to_string(json.value(key, 0)); };
    std::string body = FillIn(preliminary ? words.resultsIntroPreliminary : words.resultsIntroFinal, {call}) + "\n\n";
    body += FillIn(words.placeInCategory,
                   {json.value("category", ""), number("categoryPlace"), number("categoryEntrants")}) + "\n";
    body += FillIn(words.placeOverall, {number("overallPlace"), number("overallEntrants")}) + "\n";
    body += std::string(words.claimedScore) + ": " + number("claimed") + "\n";
    body += FillIn(words.checkedScoreLine, {number("score")}) + "\n";
    // The counts are matched to the verdict names by position, so a list of another length is left
    // out whole and the mail goes without it.
    if (json.contains("outcomes") && json["outcomes"].is_array() && json["outcomes"].size() == kOutcomes) {
      body += "\n" + std::string(words.verdictsLine) + "\n";
      for (std::size_t at = 0; at < kOutcomes; ++at) {
        const int count = json["outcomes"][at].get<int>();
        // Verdicts that did not occur get no line.
        if (count > 0) body += "  " + std::string(texts.outcomeNames[at]) + ": " + std::to_string(count) + "\n";
      }
    }
    const std::string query = LanguageQuery(parts.language);
    if (preliminary) {
      body += "\n" + FillIn(words.reportLink, {base + json.value("report", "") + query}) + "\n";
      body += FillIn(words.appealsLine, {json.value("appealsUntil", "")}) + "\n";
    } else {
      body += "\n" + FillIn(words.certificateLink, {base + json.value("certificate", "") + query}) + "\n";
      body += FillIn(words.reportLink, {base + json.value("report", "") + query}) + "\n";
    }
    const std::string subject = FillIn(preliminary ? words.resultsSubjectPreliminary : words.resultsSubjectFinal, {call});
    // The queued mail's own id goes into the Message-ID; the call stands in when the facts have
    // none.
    return Message(subject, body, json.value("mailId", call), parts);
  } catch (const Json::exception&) {
    return std::nullopt;  // a field of another type: no mail rather than a wrong one
  }
}

std::optional<std::string> DecisionMessage(std::string_view facts, const ReceiptMailParts& parts) {
  const Json json = Json::parse(facts, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  const RobotTexts& words = RobotTextsOf(parts.language);
  std::string base = parts.publicUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  try {
    const std::string call = json.value("call", "");
    const std::string reason = json.value("reason", "");
    std::string body = FillIn(words.decisionIntro, {json.value("qso", "")}) + "\n\n";
    // Facts without "upheld" read as a rejection. The reason is passed to either text.
    body += FillIn(json.value("upheld", false) ? words.decisionUpheld : words.decisionRejected, {reason}) + "\n\n";
    body += FillIn(words.reportLink, {base + json.value("report", "") + LanguageQuery(parts.language)}) + "\n";
    return Message(FillIn(words.decisionSubject, {call}), body, json.value("mailId", call), parts);
  } catch (const Json::exception&) {
    return std::nullopt;  // a field of another type: no mail rather than a wrong one
  }
}

}  // namespace velmora

// A receipt as an e-mail message (RFC 5322 with MIME): the same facts as the
// receipt page, in the entrant's language (and the note to a previous
// address of a new version), as UTF-8 text in base64 so that
// every relay passes it unchanged whatever its line lengths and letters.
//
//   std::string message = ReceiptMessage(entry, {.from = "robot@velmora.example", .to = mail.address,
//                                                 .language = PageLanguage::kRussian, .date = now});
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "contest/date_time.h"
#include "reports/page_texts.h"
#include "store/entry_store.h"

namespace velmora {

struct ReceiptMailParts {
  std::string from, to;  // plain addresses (IsMailAddress)
  PageLanguage language = PageLanguage::kEnglish;
  DateTime date;          // UTC
  std::string publicUrl;  // "https://robot.velmora.example"; "" leaves the receipt's link out
};

std::string ReceiptMessage(const StoredEntry& entry, const ReceiptMailParts& parts);

// The note to the address of a call's previous version that `entry`, a
// version sent with another address, is now the entry: its receipt, time
// and checksum, and what to do if the owner did not send it.
std::string NewVersionMessage(const StoredEntry& entry, const ReceiptMailParts& parts);

// The mail of a publish to one entrant (`kind` "preliminary" or "final"),
// from the facts the publish queued with it (JSON: call, category, places,
// claimed and checked score, the count of each verdict, the addresses of
// the entrant's report and certificate, the appeals deadline); the links
// absolute when `parts.publicUrl` is given. Nothing for facts that are no
// such JSON.
std::optional<std::string> ResultsMessage(std::string_view kind, std::string_view facts, const ReceiptMailParts& parts);

// The mail of the committee's decision on an entrant's appeal, from the
// facts queued with it (JSON: mailId, call, qso, upheld, reason, the
// report's address). Nothing for facts that are no such JSON.
std::optional<std::string> DecisionMessage(std::string_view facts, const ReceiptMailParts& parts);

// A header's text: as it is when it is printable ASCII, else an RFC 2047
// encoded word (UTF-8 in base64).
std::string HeaderText(std::string_view text);

// RFC 5322's date: "Sun, 13 Dec 2026 18:48:26 +0000".
std::string MailDate(const DateTime& utc);

}  // namespace velmora

// The robot's answers for scripts: the same data as its pages, as JSON, and
// the logs received as CSV.
//
//   {"receipt": {"receiptCode": "...", "call": "UA3XYZ", ..., "version": 2}, "versions": [...]}
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "site/mail_note.h"
#include "site/submission.h"
#include "store/entry_store.h"

namespace velmora {

std::string ReceiptJson(const StoredEntry& entry, const std::vector<StoredEntry>& versions);

// "accepted", "stored", "errors", "warnings", "call", "category", "format",
// "qsos", "claimedScore", the score report as "report", and "receipt" when stored.
// With `mail`: where the receipt goes by e-mail ("mailTo"), or why not ("mailRefused").
std::string CheckJson(const SubmissionCheck& check, const std::optional<StoredEntry>& receipt,
                      const MailNote& mail = {});

std::string ReceivedJson(const std::vector<StoredEntry>& latest);

// call,category,latest_version_utc,qsos,version: one row per call.
std::string ReceivedCsv(const std::vector<StoredEntry>& latest);


// {"error": message}
std::string ErrorJson(std::string_view message);

}  // namespace velmora

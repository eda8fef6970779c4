// What a file that is no log looks like, in the words of one line: a zip
// archive or a word-processor document sent by mistake, binary data, an
// empty file, or text without a single record; and an ADIF export whose
// records never end. Said where the file is refused, so the sender knows
// what went wrong.
//
//   if (auto kind = KindOfNonLog(bytes)) refuse(*kind);      // "a zip archive"
//   UnendedAdifRecords(bytes);  // "59 QSO records begin but none ends with <EOR>"
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// What the file is when it cannot be a log whatever its text says: "empty
// file", "binary data", "a zip archive", "a PDF document", "a Word or
// Excel document", "a word-processor document (RTF)" or "UTF-16 text";
// nothing when it is text.
std::optional<std::string> KindOfNonLog(std::string_view bytes);

// For an ADIF file that gave no record: "N QSO records begin but none ends
// with <EOR>" when CALL fields follow the header but no <EOR> does;
// otherwise nothing.
std::optional<std::string> UnendedAdifRecords(std::string_view bytes);

// Why a text file with no record at all is no log.
inline constexpr const char* kNoRecord = "no ADIF record and no Cabrillo QSO line";

}  // namespace velmora

// What a file that is no log looks like: a zip archive or an office
// document sent by mistake (a Word document, an Excel workbook, looked
// for inside the archive), binary data, an empty file, or text without a
// single record; and an ADIF export whose records never end. Said where
// the file is refused, as a phrase the reports word, so the sender knows
// what went wrong. And a log saved as UTF-16 (Notepad's "Unicode") is
// text: it is decoded rather than refused.
//
//   if (auto kind = KindOfNonLog(bytes)) refuse(*kind);      // {kZipArchive}
//   UnendedAdifRecords(bytes);  // {kAdifRecordsUnended, {"59"}}
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "contest/phrase.h"

namespace velmora {

// What the file is when it cannot be a log whatever its text says; nothing
// when it is text (UTF-16 with its byte-order mark included).
std::optional<Phrase> KindOfNonLog(std::string_view bytes);

// A file with UTF-16's byte-order mark (either order) as UTF-8, every
// character that is no whole character as U+FFFD; nothing for other files.
std::optional<std::string> DecodedUtf16(std::string_view bytes);

// For an ADIF file that gave no record: how many records begin (CALL fields
// follow the header) when no <EOR> does; otherwise nothing.
std::optional<Phrase> UnendedAdifRecords(std::string_view bytes);

}  // namespace velmora

// Text helpers: printf-style formatting into a std::string, for the report
// formats the host and the contest committee expect byte for byte, trimming
// and replacing.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// `text` without blanks, tabs, line feeds, vertical tabs, form feeds and
// carriage returns at either end.
std::string_view TrimWhiteSpace(std::string_view text);

// `text` without its control characters (bytes below 0x20, and 0x7F): what
// goes into a line of a report must not break it into two.
std::string WithoutControlCharacters(std::string_view text);

// A copy of `source` with every occurrence of `find` replaced, left to right,
// without searching the replacement again; an empty `find` changes nothing.
std::string ReplaceAll(std::string_view source, std::string_view find, std::string_view replacement);

// Appends `format` filled with the arguments to `text`.
void AppendFormatted(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace velmora

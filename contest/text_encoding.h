// Texts of other programs' files in the code page of the PC that wrote
// them, made UTF-8 once where they are read, and back into Windows-1251
// where a file must stay in the plug-in's code page. Russian operators'
// PCs write Windows-1251; Western ones Windows-1252. A text that is valid
// UTF-8 already stays as it is.
//
//   ToUtf8("\xC8\xE2\xE0\xED", TextEncoding::kCp1251);   // "Иван"
//   Utf8ToCp1251("Иван");                                 // "\xC8\xE2\xE0\xED"
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

enum class TextEncoding { kCp1251, kCp1252, kUtf8 };

// "cp1251", "cp1252" or "utf-8" (any case; "utf8" too); nothing otherwise.
std::optional<TextEncoding> TextEncodingNamed(std::string_view name);

bool IsValidUtf8(std::string_view text);

// `text` as UTF-8: itself when it is valid UTF-8; otherwise each byte
// above 0x7F taken from the code page `fallback`, or, with kUtf8, each
// byte that is no part of a valid sequence as U+FFFD. Bytes a code page
// leaves undefined become U+FFFD.
std::string ToUtf8(std::string_view text, TextEncoding fallback);

// UTF-8 `text` in Windows-1251: what the code page lacks becomes "?", and
// so does each byte that is no part of a valid sequence.
std::string Utf8ToCp1251(std::string_view text);

}  // namespace velmora
